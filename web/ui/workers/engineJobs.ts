// The engine work that runs in a worker: each job takes and returns plain,
// cloneable data (a mono mix, analysis records), so the same table answers
// in a worker or in the page.
import { detectOnsetsInMono } from '../../engine/analysis/onsets';
import type { OnsetResult } from '../../engine/types';
import { findCaptureLoop, type CaptureFind } from '../shell/captureLoop';

/** A buffer's mono mix: all that onset detection reads of it, half the size of stereo. */
export interface MonoAudio {
  sampleRate: number;
  mono: Float32Array;
}

export const engineJobs = {
  onsets: (args: { audio: MonoAudio }): OnsetResult => detectOnsetsInMono(args.audio.mono, args.audio.sampleRate),
  capture: (args: { audio: MonoAudio; hostBpm: number }): CaptureFind => {
    const { mono, sampleRate } = args.audio;
    return findCaptureLoop(detectOnsetsInMono(mono, sampleRate), mono.length / sampleRate, sampleRate, args.hostBpm);
  },
};

export type EngineJobs = typeof engineJobs;
export type JobName = keyof EngineJobs;
export type JobArgs<K extends JobName> = Parameters<EngineJobs[K]>[0];
export type JobResult<K extends JobName> = ReturnType<EngineJobs[K]>;
