import type { BuiltFill } from './types';
import type { BuiltSet } from './useFillBuild';

/**
 * The selected fill of the run on screen. A new bar or loop leaves the previous
 * run there until the new one publishes its first batch, so the fill found here
 * is always played with the bar of its own run (`run.barAudio`), never with the
 * new bar: their channels and rate may not match.
 */
export function selectedOfRun(run: Pick<BuiltSet, 'fills' | 'barAudio'>, selectedFillId: string): BuiltFill | null {
  if (!run.barAudio) return null;
  return run.fills.find((fill) => fill.id === selectedFillId) ?? null;
}
