// The engine work that runs in a worker: each job takes and returns plain,
// cloneable data (a mono mix, analysis records), so the same table answers
// in a worker or in the page.
import { continueLevels, type LevelsPass } from '../../engine/analysis/filters';
import type { Candidate } from '../../engine/analysis/classify';
import {
  detectOnsetsInMono,
  onsetPicks,
  onsetsOfCandidates,
  pickCandidates,
  type OnsetPick,
  type OnsetPicks,
} from '../../engine/analysis/onsets';
import { windowSpans } from '../../engine/analysis/pickWindows';
import type { OnsetResult } from '../../engine/types';
import { findCaptureLoop, type CaptureFind } from '../shell/captureLoop';

/** A buffer's mono mix: all that onset detection reads of it, half the size of stereo. */
export interface MonoAudio {
  sampleRate: number;
  mono: Float32Array;
}

export const engineJobs = {
  // The mix goes back with the onsets, to be filled again for the next buffer.
  onsets: (args: { audio: MonoAudio }): { found: OnsetResult; mono: Float32Array } => ({
    found: detectOnsetsInMono(args.audio.mono, args.audio.sampleRate),
    mono: args.audio.mono,
  }),
  capture: (args: { audio: MonoAudio; hostBpm: number }): CaptureFind => {
    const { mono, sampleRate } = args.audio;
    return findCaptureLoop(detectOnsetsInMono(mono, sampleRate), mono.length / sampleRate, sampleRate, args.hostBpm);
  },
  // A long loop's onsets in steps, so that its whole mono mix is never made: the filter pass over
  // one part of the mix after another, the picks from its levels, the candidates from the mix's
  // samples at a batch of picks, then the hits. Parts and windows are handed back to be filled again.
  levels: (args: { pass: LevelsPass; part: Float32Array }): { pass: LevelsPass; part: Float32Array } => ({
    pass: continueLevels(args.pass, args.part),
    part: args.part,
  }),
  picks: (args: { pass: LevelsPass }): OnsetPicks => onsetPicks(args.pass.levels, args.pass.sampleRate),
  candidates: (args: {
    picks: OnsetPick[];
    windows: Float32Array;
    sampleRate: number;
    length: number;
  }): { candidates: Candidate[]; windows: Float32Array } => {
    const { picks, windows, sampleRate, length } = args;
    return { candidates: pickCandidates(picks, windowSpans(windows, picks, sampleRate, length), sampleRate), windows };
  },
  classify: (args: { candidates: Candidate[]; flux: Float64Array; sampleRate: number }): OnsetResult =>
    onsetsOfCandidates(args.candidates, args.flux, args.sampleRate),
};

export type EngineJobs = typeof engineJobs;
export type JobName = keyof EngineJobs;
export type JobArgs<K extends JobName> = Parameters<EngineJobs[K]>[0];
export type JobResult<K extends JobName> = ReturnType<EngineJobs[K]>;
