import { roundHalfUp } from '../round';
import type { AudioData } from '../types';
import { hopSize } from './frames';
import { detectOnsets } from './onsets';

export interface LagRange {
  lo: number;
  hi: number;
}

/** Flux lags, in frames, from 190 down to 55 BPM, the longest limited by the flux. */
export function lagRange(frames: number, sr: number): LagRange {
  const h = hopSize / sr;
  return {
    lo: roundHalfUp(60 / 190 / h),
    hi: Math.min(frames - 1, roundHalfUp(60 / 55 / h)),
  };
}

/** The tempo of a lag folded into [70, 180) BPM, to one decimal. */
export function tempoAtLag(lag: number, sr: number): number {
  let t = 60 / (lag * (hopSize / sr));
  while (t < 70) t *= 2;
  while (t >= 180) t /= 2;
  return roundHalfUp(t * 10) / 10;
}

/**
 * The lag whose autocorrelation, weighted by 1/√lag, first beats every
 * shorter lag and 0; ties keep the shorter lag. Undefined when none scores
 * above 0.
 */
export function bestLag(flux: ArrayLike<number>, { lo, hi }: LagRange): number | undefined {
  const n = flux.length;
  let best = 0;
  let lag: number | undefined;
  for (let tau = lo; tau <= hi; tau++) {
    let sum = 0;
    for (let i = 0; i < n - tau; i++) sum += flux[i] * flux[i + tau];
    const score = sum / Math.sqrt(tau);
    if (score > best) {
      best = score;
      lag = tau;
    }
  }
  return lag;
}

/** A loop's tempo from its onset flux, in [70, 180) BPM; null when there is none. */
export function estimateTempo(buffer: AudioData): number | null {
  return tempoOfFlux(detectOnsets(buffer).flux, buffer.sampleRate);
}

/** estimateTempo from the flux that detectOnsets found at rate sr. */
export function tempoOfFlux(flux: Float64Array, sr: number): number | null {
  const range = lagRange(flux.length, sr);
  if (range.hi <= range.lo) return null;
  const lag = bestLag(flux, range);
  return lag === undefined ? null : tempoAtLag(lag, sr);
}
