// Copies of page audio made to cross to a worker by transfer: the page's own
// buffers stay playable, and each copy is handed over, not copied again.
import type { AudioData } from '../../engine/types';
import { mixFramesToMono } from '../../engine/analysis/mono';
import { yieldToPage } from '../../engine/yieldToPage';
import type { MonoAudio } from './engineJobs';

/** Samples copied in one go: a few milliseconds, so a long loop's copy is no long task. */
const chunkFrames = 1 << 20;

export interface Crossing<T> {
  value: T;
  transfer: ArrayBuffer[];
}

/** The mono mix of every frame, made in chunks with the page's turn between them. */
export async function monoCopy(audio: AudioData): Promise<Crossing<MonoAudio>> {
  const mono = new Float32Array(audio.length);
  for (let at = 0; at < audio.length; at += chunkFrames) {
    if (at > 0) await yieldToPage();
    mixFramesToMono(audio, mono, at, Math.min(audio.length, at + chunkFrames));
  }
  return { value: { sampleRate: audio.sampleRate, mono }, transfer: [mono.buffer as ArrayBuffer] };
}
