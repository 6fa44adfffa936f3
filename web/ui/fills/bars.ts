// Which bar of the loop the screen works on. The pick belongs to one loop
// buffer and bar count: a new buffer or count starts on the first bar again.
import { roundHalfUp } from '../../engine/round';

export function barSeconds(tempo: number): number {
  return 240 / tempo;
}

export function barCountOf(durationSec: number | null, tempo: number): number {
  if (durationSec === null) return 1;
  return Math.max(1, roundHalfUp(durationSec / barSeconds(tempo)));
}

export interface BarPick {
  barIndex: number;
  buffer: AudioBuffer | null;
  barCount: number;
}

/** The bar index in effect: the stored pick while it belongs to this buffer and count, else 0. */
export function barIndexFor(pick: BarPick, buffer: AudioBuffer | null, barCount: number): number {
  return pick.buffer === buffer && pick.barCount === barCount ? pick.barIndex : 0;
}

/** The bar actually used: never past the last bar. */
export function barUsed(barIndex: number, barCount: number): number {
  return Math.min(barIndex, barCount - 1);
}

export function previousBar(used: number): number {
  return Math.max(0, used - 1);
}

export function nextBar(used: number, barCount: number): number {
  return Math.min(barCount - 1, used + 1);
}

/** Seconds of the loop a later bar copies; bar 0 takes the whole loop instead. */
export function barSpan(bar: number, tempo: number, durationSec: number): { from: number; to: number } {
  const sec = barSeconds(tempo);
  return { from: bar * sec, to: Math.min((bar + 1) * sec, durationSec) };
}
