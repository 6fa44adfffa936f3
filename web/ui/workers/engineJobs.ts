// The engine work that runs in a worker: each job takes and returns plain,
// cloneable data (a mono mix, analysis records), so the same table answers
// in a worker or in the page.
import { continueLevels, type LevelsPass } from '../../engine/analysis/filters';
import { detectOnsetsInMono, onsetPicks, onsetsAtPicks, type OnsetPicks } from '../../engine/analysis/onsets';
import { windowSpans } from '../../engine/analysis/pickWindows';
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
  // A long loop's onsets in three steps, so that its whole mono mix is never made: the filter pass
  // over one part of the mix after another, the picks from its levels, then the hits from the
  // mix's samples at the picks.
  levels: (args: { pass: LevelsPass; part: Float32Array }): LevelsPass => continueLevels(args.pass, args.part),
  picks: (args: { pass: LevelsPass }): OnsetPicks => onsetPicks(args.pass.levels, args.pass.sampleRate),
  pickedOnsets: (args: { found: OnsetPicks; windows: Float32Array; sampleRate: number; length: number }): OnsetResult => {
    const { found, windows, sampleRate, length } = args;
    return onsetsAtPicks(found, windowSpans(windows, found.picks, sampleRate, length), sampleRate);
  },
};

export type EngineJobs = typeof engineJobs;
export type JobName = keyof EngineJobs;
export type JobArgs<K extends JobName> = Parameters<EngineJobs[K]>[0];
export type JobResult<K extends JobName> = ReturnType<EngineJobs[K]>;
