// The tempos a loop can be built at. Far outside them the bar is a few samples
// long or longer than any loop, and the bar count runs into the billions.
export const slowestBpm = 20;
export const fastestBpm = 999;

/** The tempo when it is a number the build can use, else null. */
export function usableTempo(bpm: unknown): number | null {
  return typeof bpm === 'number' && bpm >= slowestBpm && bpm <= fastestBpm ? bpm : null;
}
