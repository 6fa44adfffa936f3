/** Nearest whole number, halves upward (-0.5 gives 0, 0.5 gives 1). */
export function roundHalfUp(x: number): number {
  return Math.floor(x + 0.5);
}
