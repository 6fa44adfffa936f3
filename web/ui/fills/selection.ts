import type { BuiltFill } from './types';

/**
 * The selected fill, only when it was built on the bar now in use. Until the
 * current run has built it, the previous run's render must not be assembled
 * with the new bar: its channels and rate may not match.
 */
export function selectedOfRun(
  builtFills: readonly BuiltFill[],
  builtFor: AudioBuffer | null,
  barAudio: AudioBuffer | null,
  selectedFillId: string,
): BuiltFill | null {
  if (!barAudio || builtFor !== barAudio) return null;
  return builtFills.find((fill) => fill.id === selectedFillId) ?? null;
}
