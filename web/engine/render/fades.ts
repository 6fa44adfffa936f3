import { rcLowpass } from './rcLowpass';
import { roundHalfUp } from '../round';

export interface LevelAndCrossings {
  /** Peak of the window relative to the channel's coarse peak. */
  level: number;
  /** Frequency that the window's sign changes stand for (two per cycle). */
  freq: number;
}

function coarsePeak(samples: Float32Array): number {
  let peak = 0;
  for (let i = 0; i < samples.length; i += 64) peak = Math.max(peak, Math.abs(samples[i]));
  return Math.max(peak, 0.000001);
}

function isPositive(x: number): boolean {
  return x >= 0;
}

export function levelAndCrossings(samples: Float32Array, from: number, to: number, rate: number): LevelAndCrossings {
  const reference = coarsePeak(samples);
  const a = Math.max(0, from);
  const b = Math.min(samples.length, to);
  let peak = 0;
  let crossings = 0;
  for (let i = a + 1; i < b; i++) {
    peak = Math.max(peak, Math.abs(samples[i]));
    if (isPositive(samples[i]) !== isPositive(samples[i - 1])) crossings++;
  }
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
  let lowPeak = 0;
  let lowCrossings = 0;
  for (let i = 1; i < low.length; i++) {
    lowPeak = Math.max(lowPeak, Math.abs(low[i]));
    if (isPositive(low[i]) !== isPositive(low[i - 1])) lowCrossings++;
  }
  let windowPeak = 0;
  for (const x of window) windowPeak = Math.max(windowPeak, Math.abs(x));

  const strongLow = windowPeak > 0 && lowPeak / windowPeak >= 0.15;
  const f = Math.max(floorHz, strongLow ? lowCrossings / ((2 * window.length) / rate) : probe.freq);
  return Math.min(maxReleaseSec, Math.max(minReleaseSec, 1.1 / f));
}
