import { roundHalfUp } from '../round';
import type { AudioData } from '../types';
import { plainAudio } from './plainAudio';

export type CreateBuffer<B extends AudioData> = (numberOfChannels: number, length: number, sampleRate: number) => B;

/** The page's own audio buffer when an audio engine is present, else plain arrays. */
function defaultCreateBuffer(numberOfChannels: number, length: number, sampleRate: number): AudioData {
  if (typeof AudioBuffer === 'function') return new AudioBuffer({ numberOfChannels, length, sampleRate });
  return plainAudio(
    Array.from({ length: numberOfChannels }, () => new Float32Array(length)),
    sampleRate,
  );
}

/** Samples of the seam crossfade for a loop starting at sample a and lasting len. */
export function seamLength(sr: number, a: number, len: number): number {
  return Math.min(roundHalfUp(0.012 * sr), a, Math.floor(len / 8));
}

/** Samples of each linear fade used when there is nothing before the loop to fade into. */
export function fallbackFadeLength(sr: number, len: number): number {
  return Math.min(roundHalfUp(0.003 * sr), Math.floor(len / 4));
}

/**
 * The stretch [startSec, endSec) of a buffer as a new buffer whose end flows
 * into its start: the last samples crossfade, at equal power, into the audio
 * that preceded the loop in the source. A loop at the very start has nothing
 * before it and gets short linear fades at both ends instead.
 */
export function extractLoop(buffer: AudioData, startSec: number, endSec: number): AudioData;
export function extractLoop<B extends AudioData>(buffer: AudioData, startSec: number, endSec: number, createBuffer: CreateBuffer<B>): B;
export function extractLoop(
  buffer: AudioData,
  startSec: number,
  endSec: number,
  createBuffer: CreateBuffer<AudioData> = defaultCreateBuffer,
): AudioData {
  if (!Number.isFinite(startSec) || !Number.isFinite(endSec)) {
    throw new RangeError(`loop bounds must be finite (got ${startSec}, ${endSec})`);
  }
  const sr = buffer.sampleRate;
  const a = Math.max(0, roundHalfUp(startSec * sr));
  const b = Math.min(buffer.length, roundHalfUp(endSec * sr));
  const len = Math.max(1, b - a);
  const f = seamLength(sr, a, len);
  const out = createBuffer(buffer.numberOfChannels, len, sr);
  for (let c = 0; c < buffer.numberOfChannels; c++) {
    const x = buffer.getChannelData(c);
    // Written in place: a capture's loop is megabytes per channel, and a copy made first only doubles them.
    const y = out.getChannelData(c);
    y.set(x.subarray(Math.min(a, x.length), Math.min(a + len, x.length)));
    if (f > 0) {
      for (let i = 0; i < f; i++) {
        const t = (i + 1) / (f + 1);
        const k = len - f + i;
        y[k] = x[a + k] * Math.cos((t * Math.PI) / 2) + x[a - f + i] * Math.sin((t * Math.PI) / 2);
      }
    } else {
      const r = fallbackFadeLength(sr, len);
      for (let i = 0; i < r; i++) {
        y[i] *= i / r;
        y[len - 1 - i] *= i / r;
      }
    }
  }
  return out;
}
