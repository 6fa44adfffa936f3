// A new worker runs the engine unoptimised until the web engine's compilers
// have seen its hot paths: its first loop's onsets took about five times as
// long as a warm worker's. So each worker analyses a short loop of its own
// making as soon as its script has loaded, while the page is still fetching
// and decoding the first real one.
import { detectOnsetsInMono } from '../../engine/analysis/onsets';

const rate = 48000;
const eighth = rate / 4;

/**
 * Two bars at 120 BPM as a mono mix: kicks on 1 and 3, snares on 2 and 4, a
 * closed hat on every eighth, so that every detector and voice has hits.
 */
export function warmUpMix(): Float32Array {
  const mix = new Float32Array(16 * eighth);
  const kickTurn = (2 * Math.PI * 55) / rate;
  const snareTurn = (2 * Math.PI * 190) / rate;
  let seed = 1;
  let previous = 0;
  for (let step = 0; step < 16; step++) {
    let hat = 0.25;
    let kick = step % 4 === 0 ? 0.8 : 0;
    let snare = step % 4 === 2 ? 0.5 : 0;
    for (let i = 0; i < eighth; i++) {
      seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
      const noise = seed / 2 ** 31 - 1;
      mix[step * eighth + i] = hat * (noise - previous) + kick * Math.sin(kickTurn * i) + snare * (0.8 * Math.sin(snareTurn * i) + noise);
      previous = noise;
      hat *= 0.9986;
      kick *= 0.99983;
      snare *= 0.99965;
    }
  }
  return mix;
}

/** The rounds of a worker's warm-up, to be run a task apart: each one finds the made-up loop's onsets, as the analysis jobs do. */
export function warmUpRounds(count: number = 3): (() => void)[] {
  let mix: Float32Array | undefined;
  return Array.from({ length: count }, () => () => {
    mix ??= warmUpMix();
    detectOnsetsInMono(mix, rate);
  });
}
