import type { ExportSettings } from '../../../engine/exportSettings';
import { exportFileName, type ExportInputs } from './exportFile';

/**
 * What a hand-over depends on. Playback, seeking, auditions and the page of
 * cards are not in it, so they never remake the file.
 */
export function handOverDeps(inputs: ExportInputs, exportSettings: ExportSettings): readonly unknown[] {
  const { selectedBuilt, phraseAudio, barAnalysis, format, scope, mapId } = inputs;
  return [selectedBuilt, phraseAudio, barAnalysis, format, scope, mapId, exportSettings, exportFileName(inputs)];
}

/** True for the first hand-over and whenever any dependency is another value than last time. */
export function handOverDue(previous: readonly unknown[] | undefined, next: readonly unknown[]): boolean {
  return previous === undefined || next.some((value, i) => !Object.is(value, previous[i]));
}
