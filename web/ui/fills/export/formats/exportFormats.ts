import type { ExportFormat } from '../../../../engine/exportSettings';
import type { ExportFormatRecord } from './exportFormat';
import { midiFormat } from './midiFormat';
import { wavFormat } from './wavFormat';

/** Every export format, in the toggle's order. */
export const exportFormats: readonly ExportFormatRecord[] = [wavFormat, midiFormat];

export function exportFormatById(id: ExportFormat): ExportFormatRecord {
  return exportFormats.find((format) => format.id === id) ?? wavFormat;
}
