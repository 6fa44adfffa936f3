import { absPeak, signChanges } from './absPeak';
import { rcLowpass } from './rcLowpass';
import { roundHalfUp } from '../round';

export interface LevelAndCrossings {
  /** Peak of the window relative to the channel's coarse peak. */
  level: number;
  /** Frequency that the window's sign changes stand for (two per cycle). */
  freq: number;
}

function coarsePeak(samples: Float32Array): number {
  return Math.max(absPeak(samples, 0, samples.length, 64), 0.000001);
}

export function levelAndCrossings(samples: Float32Array, from: number, to: number, rate: number): LevelAndCrossings {
  const reference = coarsePeak(samples);
  const a = Math.max(0, from);
  const b = Math.min(samples.length, to);
  const peak = absPeak(samples, a + 1, b);
  const crossings = signChanges(samples, a + 1, b);
  return { level: peak / reference, freq: b > a ? crossings / ((2 * (b - a)) / rate) : 0 };
}

/** Fade for a copy that starts at frame start: short under a quiet start, longer under a loud hit. */
export function attackFadeSec(samples: Float32Array, start: number, rate: number): number {
  const { level } = levelAndCrossings(samples, start, start + roundHalfUp(0.005 * rate), rate);
  return level < 0.02 ? 0.0001 : 0.001;
}

const releaseWindowSec = 0.03;
const shortFadeSec = 0.002;
const minReleaseSec = 0.005;
const maxReleaseSec = 0.03;
const lowpassHz = 200;
const floorHz = 30;

/**
 * Fade that ends a copy at frame cut: about 1.1 periods of the lowest strong
 * frequency just before it, so a cut kick or tom does not click.
 */
export function releaseFadeSec(samples: Float32Array, cut: number, rate: number): number {
  const a = Math.max(0, cut - roundHalfUp(releaseWindowSec * rate));
  const b = Math.min(samples.length, cut);
  if (b - a < 8) return shortFadeSec;
  const probe = levelAndCrossings(samples, a, b, rate);
  if (probe.level < 0.01) return shortFadeSec;

  const window = samples.slice(a, b);
  const low = rcLowpass(rcLowpass(window, rate, lowpassHz), rate, lowpassHz);
  const lowPeak = absPeak(low, 1);
  const lowCrossings = signChanges(low, 1, low.length);
  const windowPeak = absPeak(window);

  const strongLow = windowPeak > 0 && lowPeak / windowPeak >= 0.15;
  const f = Math.max(floorHz, strongLow ? lowCrossings / ((2 * window.length) / rate) : probe.freq);
  return Math.min(maxReleaseSec, Math.max(minReleaseSec, 1.1 / f));
}
