// What a fill style's build receives: the beat, the bar's slices, the pools and
// the window the fill plays in.
import { cyclicPick, voicePool } from './slices';
import type { FillBeats, FillContext, Slice, Voice } from '../types';

/** Floor for peak levels so a silent slice still gets a finite gain. */
const minLevel = 0.000001;
/** Loudest boost that brings a quiet slice up to the backbeat (about +9.5 dB). */
const maxBackbeatGain = 3;

function backbeatLevel(slices: readonly Slice[]): number {
  const mids = slices.filter((s) => s.voice === 'mid');
  const from = mids.length > 0 ? mids : slices;
  return from.reduce((peak, s) => Math.max(peak, s.amp), minLevel);
}

export function makeFillContext(slices: Slice[], bpm: number, beats: FillBeats, unitSec: number): FillContext {
  const beat = 60 / bpm;
  const fillStart = Math.max(0, unitSec - beats * beat);
  const backbeat = backbeatLevel(slices);
  return {
    beat,
    slices,
    pool: (voice) => voicePool(slices, voice),
    fillStart,
    span: unitSec - fillStart,
    backbeat,
    toBackbeat: (slice) => Math.min(maxBackbeatGain, backbeat / Math.max(minLevel, slice.amp)),
  };
}

/** Entry k of a voice's pool, loudest first, cycling past its end. */
export function pick(ctx: FillContext, voice: Voice, k: number): Slice {
  return cyclicPick(ctx.pool(voice), k);
}
