import { roundHalfUp } from '../round';
import type { AudioData, OnsetOrigin, OnsetResult } from '../types';
import { bandProfileIn, spectrumSize, spectrumStart, type MixSpan } from './bandProfile';
import { classifyCandidates, type Candidate, type VoiceGains } from './classify';
import { signalLevels, type SignalLevels } from './filters';
import { frameCount, hopSize } from './frames';
import { mixToMono } from './mono';
import { pickPeaks, pickRule, type PickRule } from './peaks';

export interface OnsetOptions {
  /** Voice weights; a given object overrides the defaults key by key. */
  gains?: Partial<VoiceGains>;
  /** Whether a hit may carry several voices; true when absent. */
  layered?: boolean;
  /** 0..1, lowers the base threshold; 0.5 when absent. */
  sensitivity?: number;
}

const defaultGains: VoiceGains = { kick: 1, snare: 1, hat: 1 };
const defaultSensitivity = 0.5;

/** Extra picks this close to an earlier candidate repeat it and are dropped. */
const mergeDistanceSec = 0.04;

/** Samples after an onset in which its peak level is measured. */
export function ampWindow(sr: number): number {
  return roundHalfUp(0.035 * sr);
}

/** An onset's time: its frame's first sample over the rate. */
export function frameTime(j: number, sr: number): number {
  return (hopSize * j) / sr;
}

function resolveGains(gains: Partial<VoiceGains> | undefined): VoiceGains {
  const out = { ...defaultGains };
  for (const key of ['kick', 'snare', 'hat'] as const) {
    const g = gains?.[key];
    if (g !== undefined) out[key] = g;
  }
  return out;
}

/** A frame that a detector picked, and which detector it was. */
export interface OnsetPick {
  frame: number;
  origin: OnsetOrigin;
}

/** Every detector's picks, in the order their candidates are made, and the main flux. */
export interface OnsetPicks {
  picks: OnsetPick[];
  flux: Float64Array;
}

/** The samples of a mix from..to that a pick's candidate reads: its amplitude window and its spectrum frame. */
export function pickSpan(frame: number, sr: number, length: number): { from: number; to: number } {
  const s = hopSize * frame;
  const p = spectrumStart(s, sr, length);
  return { from: Math.min(s, p), to: Math.min(length, Math.max(s + ampWindow(sr), p + spectrumSize)) };
}

function makeCandidate(span: MixSpan, sr: number, { frame, origin }: OnsetPick): Candidate {
  const s = hopSize * frame;
  const end = Math.min(span.length, s + ampWindow(sr)) - span.from;
  let amp = 0;
  for (let i = s - span.from; i < end; i++) amp = Math.max(amp, Math.abs(span.samples[i]));
  return { time: frameTime(frame, sr), amp, origin, bands: bandProfileIn(span, sr, s) };
}

/** Weighted sum of the rises of three band levels, normalised to a peak of 1. */
function mainFlux(low: Float32Array, middle: Float32Array, high: Float32Array): Float64Array {
  const n = low.length;
  const flux = new Float64Array(n);
  let peak = 0;
  for (let j = 1; j < n; j++) {
    flux[j] = Math.max(0, low[j] - low[j - 1]) + Math.max(0, middle[j] - middle[j - 1]) + 1.5 * Math.max(0, high[j] - high[j - 1]);
    peak = Math.max(peak, flux[j]);
  }
  if (peak > 0) for (let j = 0; j < n; j++) flux[j] /= peak;
  return flux;
}

/** Rises of one signal's level, normalised; none when it never rises. */
function detectorFlux(level: Float32Array): Float64Array | undefined {
  const n = level.length;
  const flux = new Float64Array(n);
  let peak = 0;
  for (let j = 1; j < n; j++) {
    flux[j] = Math.max(0, level[j] - level[j - 1]);
    peak = Math.max(peak, flux[j]);
  }
  if (!(peak > 0)) return undefined;
  for (let j = 0; j < n; j++) flux[j] /= peak;
  return flux;
}

/**
 * The frames of an extra detector's picks that lie at least the merge distance
 * from every time collected so far; each accepted time joins the collection.
 */
export function acceptExtraPicks(picks: readonly number[], collected: number[], sr: number): number[] {
  // The nearest collected time on either side decides, found in a sorted copy: a long loop has thousands.
  const sorted = [...collected].sort((a, b) => a - b);
  const accepted: number[] = [];
  for (const j of picks) {
    const t = frameTime(j, sr);
    const at = firstNotBefore(sorted, t);
    if ((at < sorted.length && sorted[at] - t < mergeDistanceSec) || (at > 0 && t - sorted[at - 1] < mergeDistanceSec)) continue;
    sorted.splice(at, 0, t);
    collected.push(t);
    accepted.push(j);
  }
  return accepted;
}

/** Index of the first value not below t in ascending values. */
function firstNotBefore(values: readonly number[], t: number): number {
  let lo = 0;
  let hi = values.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (values[mid] < t) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** The hits of a drum buffer with their voices and velocities, and the main flux. */
export function detectOnsets(buffer: AudioData, options: OnsetOptions = {}): OnsetResult {
  return detectOnsetsInMono(mixToMono(buffer), buffer.sampleRate, options);
}

/** detectOnsets of a buffer from its mono mix (mixToMono), which a long loop crosses to a worker as. */
export function detectOnsetsInMono(mono: Float32Array, sr: number, options: OnsetOptions = {}): OnsetResult {
  const levels = signalLevels(mono, sr, frameCount(mono.length));
  const found = onsetPicks(levels, sr, options);
  const spanOf = (pick: OnsetPick): MixSpan => {
    const { from, to } = pickSpan(pick.frame, sr, mono.length);
    return { samples: mono.subarray(from, to), from, length: mono.length };
  };
  return onsetsOfCandidates(pickCandidates(found.picks, found.picks.map(spanOf), sr), found.flux, sr, options);
}

/** The frames that the detectors pick from the levels of a mix (signalLevels), with the main flux. */
export function onsetPicks(levels: SignalLevels, sr: number, options: OnsetOptions = {}): OnsetPicks {
  const { sensitivity = defaultSensitivity } = options;
  const rule: PickRule = pickRule(sr, Number.isNaN(sensitivity) ? defaultSensitivity : sensitivity);
  const flux = mainFlux(levels.low, levels.middle, levels.high);

  const picks: OnsetPick[] = pickPeaks(flux, rule).map((frame) => ({ frame, origin: 'wide' }));
  const collected = picks.map((pick) => frameTime(pick.frame, sr));
  for (const origin of ['kick', 'hat'] as const) {
    const e = detectorFlux(levels[origin]);
    if (!e) continue;
    for (const frame of acceptExtraPicks(pickPeaks(e, rule), collected, sr)) picks.push({ frame, origin });
  }
  return { picks, flux };
}

/** The candidates of picks, each from a span of the mix that holds its pickSpan. */
export function pickCandidates(picks: readonly OnsetPick[], spans: readonly MixSpan[], sr: number): Candidate[] {
  return picks.map((pick, i) => makeCandidate(spans[i], sr, pick));
}

/** The hits from every pick's candidate, in pick order, and the main flux. */
export function onsetsOfCandidates(candidates: readonly Candidate[], flux: Float64Array, sr: number, options: OnsetOptions = {}): OnsetResult {
  const sorted = [...candidates].sort((a, b) => a.time - b.time);
  const onsets = classifyCandidates(sorted, resolveGains(options.gains), options.layered ?? true);
  return { onsets, flux, fluxHopSec: hopSize / sr };
}
