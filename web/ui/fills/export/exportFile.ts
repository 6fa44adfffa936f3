import type { BitDepth } from '../../../engine/audio/encodeWav';
import type { ExportFormat, ExportScope } from '../../../engine/exportSettings';
import type { WebAudio } from '../../../engine/render/webAudio';
import type { AudioData, FillStyle, GrooveAnalysis, Phrase } from '../../../engine/types';
import { loopStem, safeStem } from './fileStem';
import { exportFormatById } from './formats/exportFormats';

/** What the export needs of a built fill: its phrase and its rendered answer bar. */
export interface ExportableFill {
  phrase: Phrase;
  final: AudioData;
}

/** The file handed to the shell, downloaded or dragged out. */
export interface ExportFile {
  filename: string;
  bytes: Uint8Array;
}

/** Everything a file is made from, as the screen holds it at one moment. */
export interface ExportSources {
  /** The selected fill of the current run; none until it is built. */
  selectedBuilt?: ExportableFill | null;
  phraseAudio?: AudioData | null;
  barAnalysis?: GrooveAnalysis | null;
  loopName?: string | null;
  selectedStyle: Pick<FillStyle, 'label'>;
}

export interface ExportInputs extends ExportSources {
  format: ExportFormat;
  scope: ExportScope;
  mapId: string;
  bitDepth: BitDepth;
}

export type NameInputs = Pick<ExportInputs, 'loopName' | 'selectedStyle' | 'format' | 'scope'>;

export function exportFileName({ loopName, selectedStyle, format, scope }: NameInputs): string {
  const fill = scope === 'fill' ? ' (fill)' : '';
  return `${loopStem(loopName)} - ${safeStem(selectedStyle.label)}${fill}${exportFormatById(format).extension}`;
}

/** The current export file, or null while nothing is built to make one from. */
export function makeExportFile(inputs: ExportInputs, audio?: WebAudio): ExportFile | null {
  const { selectedBuilt, barAnalysis } = inputs;
  if (!selectedBuilt || !barAnalysis) return null;
  const bytes = exportFormatById(inputs.format).make({ ...inputs, selectedBuilt, barAnalysis }, audio);
  return bytes && { filename: exportFileName(inputs), bytes };
}
