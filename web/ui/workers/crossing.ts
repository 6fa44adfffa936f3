// Copies of page audio made to cross to a worker by transfer: the page's own
// buffers stay playable, and each copy is handed over, not copied again.
import type { AudioData } from '../../engine/types';
import { mixFramesToMono } from '../../engine/analysis/mono';
import type { OnsetPick } from '../../engine/analysis/onsets';
import { windowsLength, windowSpans } from '../../engine/analysis/pickWindows';
import { yieldToPage } from '../../engine/yieldToPage';
import type { MonoAudio } from './engineJobs';

/** Samples copied in one go: a few milliseconds, so a long loop's copy is no long task. */
export const chunkFrames = 1 << 20;

export interface Crossing<T> {
  value: T;
  transfer: ArrayBuffer[];
}

/**
 * The mono mix of every frame, made in chunks with the page's turn between
 * them, into reused where it is large enough: a fresh buffer's memory costs
 * more to touch than the mix itself.
 */
export async function monoCopy(audio: AudioData, reused?: ArrayBuffer): Promise<Crossing<MonoAudio>> {
  const mono = reused && reused.byteLength >= audio.length * 4 ? new Float32Array(reused, 0, audio.length) : new Float32Array(audio.length);
  for (let at = 0; at < audio.length; at += chunkFrames) {
    if (at > 0) await yieldToPage();
    mixFramesToMono(audio, mono, at, Math.min(audio.length, at + chunkFrames));
  }
  return { value: { sampleRate: audio.sampleRate, mono }, transfer: [mono.buffer as ArrayBuffer] };
}

/** The mono mix of frames from..to, one part of a long loop at most a chunk long, made into reused's buffer where given. */
export function monoPart(audio: AudioData, from: number, to: number, reused?: Float32Array): Float32Array {
  const part = reused ? new Float32Array(reused.buffer, 0, to - from) : new Float32Array(to - from);
  mixFramesToMono(audio, part, from, to, 0);
  return part;
}

/** The mono mix at the picks' windows (pickWindows): a batch at most a chunk long, made in one go, into reused's buffer where given. */
export function monoWindows(audio: AudioData, picks: readonly OnsetPick[], reused?: Float32Array): Float32Array {
  const { sampleRate, length } = audio;
  const count = windowsLength(picks, sampleRate, length);
  const windows = reused && reused.buffer.byteLength >= count * 4 ? new Float32Array(reused.buffer, 0, count) : new Float32Array(count);
  for (const { samples, from } of windowSpans(windows, picks, sampleRate, length))
    mixFramesToMono(audio, samples, from, from + samples.length, 0);
  return windows;
}
