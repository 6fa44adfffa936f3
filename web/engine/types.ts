// Records shared across the engine. Each module that computes one of these
// imports the shape from here so the analysis, fills, renderer and writers
// agree on one definition.
import type { FamilyId } from './fills/families';

/** The kick, snare and hat role of a hit everywhere on the page. */
export type Voice = 'low' | 'mid' | 'high';

export const voices: readonly Voice[] = ['low', 'mid', 'high'];

/**
 * The part of an audio buffer the engine reads: a Web Audio AudioBuffer in the
 * page, a plain object in Node tests.
 */
export interface AudioData {
  readonly sampleRate: number;
  readonly length: number;
  readonly numberOfChannels: number;
  readonly duration: number;
  getChannelData(channel: number): Float32Array;
}

export interface BandProfile {
  sub: number;
  body: number;
  crack: number;
  air: number;
}

export interface VoiceScores {
  kick: number;
  snare: number;
  hat: number;
}

export type OnsetOrigin = 'wide' | 'kick' | 'hat';

export interface Onset {
  time: number;
  velocity: number;
  amp: number;
  band: Voice;
  voices: Voice[];
  vels: Partial<Record<Voice, number>>;
  origin: OnsetOrigin;
  bands: BandProfile;
  scores: VoiceScores;
}

export interface OnsetResult {
  onsets: Onset[];
  flux: Float64Array;
  fluxHopSec: number;
}

export interface GrooveAnalysis {
  onsets: Onset[];
  bpm: number;
}

export interface Slice {
  start: number;
  dur: number;
  voice: Voice;
  velocity: number;
  amp: number;
}

export interface FillHit {
  at: number;
  slice: Slice;
  gain: number;
  rate: number;
  rateEnd?: number;
  reverse: boolean;
  voice: Voice;
  vel: number;
}

export interface FillContext {
  beat: number;
  slices: Slice[];
  pool: (voice: Voice) => Slice[];
  fillStart: number;
  span: number;
  backbeat: number;
  toBackbeat: (slice: Slice) => number;
}

export type FillBeats = 1 | 2 | 4;

export interface FillStyle {
  id: string;
  family: FamilyId;
  color: string;
  label: string;
  blurb: string;
  beats: FillBeats;
  build: (ctx: FillContext) => FillHit[];
}

export interface FillPage {
  id: 1 | 2 | 3 | 4;
  label: string;
  hint: string;
}

export interface FillFamily {
  id: FamilyId;
  page: 1 | 2 | 3 | 4;
  label: string;
  hint: string;
}

export interface Phrase {
  style: FillStyle;
  unitSec: number;
  fillStart: number;
  hits: FillHit[];
  repeats: number;
  totalSec: number;
  bars: number;
  sourceBars: number;
  truncated: boolean;
  unitPlayable: number;
}
