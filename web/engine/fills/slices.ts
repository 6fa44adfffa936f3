// The material every fill is cut from: one slice per detected hit of the bar,
// raw cuts from anywhere in the bar buffer, and the per-voice pools the styles
// draw their hits from.
import { roundHalfUp } from '../round';
import type { AudioData, FillHit, GrooveAnalysis, Slice, Voice } from '../types';

/** A slice runs this far past the next hit so its tail overlaps the next one. */
const tailSec = 0.09;
/** Longest slice, however far away the next hit is. */
const maxSliceSec = 0.55;
/** Window after a hit's start over which its peak level is read. */
const peakWindowSec = 0.03;

export interface HitOptions {
  rate?: number;
  rateEnd?: number;
  reverse?: boolean;
  voice?: Voice;
  vel?: number;
}

function peakAt(buffer: AudioData | undefined, time: number): number {
  if (!buffer || buffer.numberOfChannels < 1) return 0;
  const rate = buffer.sampleRate;
  const data = buffer.getChannelData(0);
  const from = Math.max(0, roundHalfUp(time * rate));
  const to = Math.min(data.length, roundHalfUp((time + peakWindowSec) * rate));
  let peak = 0;
  for (let i = from; i < to; i++) {
    const v = Math.abs(data[i]);
    if (v > peak) peak = v;
  }
  return peak;
}

/** The bar's detected slices: one per onset before the bar end, in time order. */
export function sliceOnsets(analysis: GrooveAnalysis, barEnd: number, buffer?: AudioData): Slice[] {
  const kept = analysis.onsets.filter((o) => o.time < barEnd);
  return kept.map((onset, i) => {
    const next = i + 1 < kept.length ? kept[i + 1].time : barEnd;
    const peak = peakAt(buffer, onset.time);
    return {
      start: onset.time,
      dur: Math.min(maxSliceSec, next - onset.time + tailSec),
      voice: onset.band,
      velocity: onset.velocity,
      amp: peak > 0 ? peak : onset.amp,
    };
  });
}

/** Stable copy ordered by velocity, highest first. */
function loudestFirst(slices: readonly Slice[]): Slice[] {
  return slices
    .map((slice, index) => ({ slice, index }))
    .sort((a, b) => b.slice.velocity - a.slice.velocity || a.index - b.index)
    .map((e) => e.slice);
}

/** The slices of one voice, loudest first; all slices when the voice has none. */
export function voicePool(slices: readonly Slice[], voice: Voice): Slice[] {
  const own = slices.filter((s) => s.voice === voice);
  return loudestFirst(own.length > 0 ? own : slices);
}

/** The bar's loudest slice; the earliest one wins a tie. */
export function loudestSlice(slices: readonly Slice[]): Slice {
  if (slices.length === 0) throw new RangeError('loudestSlice needs at least one slice');
  return loudestFirst(slices)[0];
}

/** Entry k of the list, starting again from the front past its end. */
export function cyclicPick<T>(list: readonly T[], k: number): T {
  if (list.length === 0) throw new RangeError('cyclicPick needs a non-empty list');
  return list[k % list.length];
}

/** A cut of the bar buffer regardless of the detected hits. */
export function rawSlice(start: number, dur: number): Slice {
  return { start, dur, voice: 'mid', velocity: 100, amp: 1 };
}

/** The same slice, no longer than d seconds. */
export function cappedAt(slice: Slice, d: number): Slice {
  return { ...slice, dur: Math.min(slice.dur, d) };
}

/** The same slice, lasting exactly d seconds. */
export function lasting(slice: Slice, d: number): Slice {
  return { ...slice, dur: d };
}

/** MIDI velocity for a playback gain; every gain of 1 or more is full velocity. */
export function gainToVelocity(gain: number): number {
  return Math.max(1, Math.min(127, roundHalfUp(gain * 127)));
}

export function makeHit(at: number, slice: Slice, gain: number, options: HitOptions = {}): FillHit {
  const hit: FillHit = {
    at,
    slice,
    gain,
    rate: options.rate ?? 1,
    reverse: options.reverse ?? false,
    voice: options.voice ?? slice.voice,
    vel: options.vel ?? gainToVelocity(gain),
  };
  if (options.rateEnd !== undefined) hit.rateEnd = options.rateEnd;
  return hit;
}
