import type { BitDepth } from '../../../engine/audio/encodeWav';
import { encodeWav } from '../../../engine/audio/encodeWav';
import type { ExportFormat, ExportScope } from '../../../engine/exportSettings';
import { drumMapById } from '../../../engine/midi/drumMaps';
import { phraseMidi } from '../../../engine/midi/phraseMidi';
import { subBuffer } from '../../../engine/render/subBuffer';
import type { WebAudio } from '../../../engine/render/webAudio';
import type { AudioData, FillStyle, GrooveAnalysis, Phrase } from '../../../engine/types';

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

/** Keeps ASCII letters, digits, "_", "-" and spaces, so the name is safe in any file system. */
export function safeStem(text: string): string {
  return text.replace(/[^A-Za-z0-9_\- ]/g, '').trim() || 'Loop';
}

/** The loop's name without its last extension, made safe. */
export function loopStem(loopName?: string | null): string {
  return safeStem(loopName ? loopName.replace(/\.[^.]*$/, '') : 'Loop');
}

export function exportFileName({ loopName, selectedStyle, format, scope }: NameInputs): string {
  const fill = scope === 'fill' ? ' (fill)' : '';
  return `${loopStem(loopName)} - ${safeStem(selectedStyle.label)}${fill}${format === 'midi' ? '.mid' : '.wav'}`;
}

/** The current export file, or null while nothing is built to make one from. */
export function makeExportFile(inputs: ExportInputs, audio?: WebAudio): ExportFile | null {
  const { selectedBuilt, phraseAudio, barAnalysis, selectedStyle, format, scope } = inputs;
  if (!selectedBuilt || !barAnalysis) return null;
  const filename = exportFileName(inputs);
  if (format === 'midi') {
    const map = drumMapById(inputs.mapId) ?? drumMapById('gm')!;
    const trackName = `${loopStem(inputs.loopName)} — ${selectedStyle.label}`;
    return { filename, bytes: phraseMidi(barAnalysis, selectedBuilt.phrase, map, trackName, scope) };
  }
  if (!phraseAudio) return null;
  const { phrase, final } = selectedBuilt;
  const wave = scope === 'fill' ? subBuffer(final, phrase.fillStart, final.duration, audio) : subBuffer(phraseAudio, 0, phrase.totalSec, audio);
  return { filename, bytes: encodeWav(wave, inputs.bitDepth) };
}
