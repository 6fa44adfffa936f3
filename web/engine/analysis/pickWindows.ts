// The samples of a mix that the picked frames' candidates read, laid end to
// end in one array in pick order: all of the mix that a worker needs once the
// filter pass is done, crossing in one piece.
import type { MixSpan } from './bandProfile';
import { pickSpan, type OnsetPick } from './onsets';

/** Samples of the windows of these picks of a mix of the given length. */
export function windowsLength(picks: readonly OnsetPick[], sr: number, length: number): number {
  let total = 0;
  for (const { frame } of picks) {
    const { from, to } = pickSpan(frame, sr, length);
    total += to - from;
  }
  return total;
}

/** The picks in runs of consecutive ones whose windows hold at most maxSamples together, or one pick. */
export function windowBatches(picks: readonly OnsetPick[], sr: number, length: number, maxSamples: number): OnsetPick[][] {
  const batches: OnsetPick[][] = [];
  let batch: OnsetPick[] = [];
  let held = 0;
  for (const pick of picks) {
    const { from, to } = pickSpan(pick.frame, sr, length);
    if (batch.length > 0 && held + to - from > maxSamples) {
      batches.push(batch);
      batch = [];
      held = 0;
    }
    batch.push(pick);
    held += to - from;
  }
  if (batch.length > 0) batches.push(batch);
  return batches;
}

/** Each pick's span of the mix as a view of windows, in pick order; windows must hold them all and no more. */
export function windowSpans(windows: Float32Array, picks: readonly OnsetPick[], sr: number, length: number): MixSpan[] {
  let at = 0;
  const spans = picks.map(({ frame }): MixSpan => {
    const { from, to } = pickSpan(frame, sr, length);
    const samples = windows.subarray(at, at + to - from);
    at += to - from;
    return { samples, from, length };
  });
  if (at !== windows.length) throw new RangeError(`${windows.length} window samples for picks that read ${at}`);
  return spans;
}
