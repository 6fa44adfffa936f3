import { roundHalfUp } from '../../engine/round';

/** Position on the tone ramp, then red, green, blue: dark red-orange through gold and green to blue. */
export const toneStops: readonly (readonly [number, number, number, number])[] = [
  [0, 224, 83, 59],
  [0.34, 224, 164, 59],
  [0.64, 111, 178, 59],
  [1, 59, 160, 224],
];

export const gold = '#E0A43B';
/** The ramp's bright end, also the colour of a missing tone. */
export const brightest = 'rgb(59,160,224)';

export function toneColour(t: number): string {
  if (Number.isNaN(t)) return brightest;
  const x = Math.min(1, Math.max(0, t));
  let i = 1;
  while (i < toneStops.length - 1 && x > toneStops[i][0]) i++;
  const [p0, r0, g0, b0] = toneStops[i - 1];
  const [p1, r1, g1, b1] = toneStops[i];
  const u = (x - p0) / (p1 - p0);
  const mix = (a: number, b: number) => roundHalfUp(a + (b - a) * u);
  return `rgb(${mix(r0, r1)},${mix(g0, g1)},${mix(b0, b1)})`;
}
