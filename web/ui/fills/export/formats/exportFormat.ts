import type { ExportFormat } from '../../../../engine/exportSettings';
import type { WebAudio } from '../../../../engine/render/webAudio';
import type { GrooveAnalysis } from '../../../../engine/types';
import type { ExportableFill, ExportInputs } from '../exportFile';

/** What a file is made from once a fill is built. */
export type BuiltExportInputs = ExportInputs & { selectedBuilt: ExportableFill; barAnalysis: GrooveAnalysis };

/** One export format: a file of its own here and an entry in the list of formats. */
export interface ExportFormatRecord {
  id: ExportFormat;
  /** On the format toggle. */
  label: string;
  /** The file name's ending, its dot included. */
  extension: string;
  /** Which of the screen's choices shape the file: the audio's rate and depth, or the drum map. */
  choices: 'audio' | 'drumMap';
  /** The file's bytes, or null while what it needs is not there yet. */
  make(inputs: BuiltExportInputs, audio?: WebAudio): Uint8Array | null;
  /** The line under the bar; `mapLabel` names the chosen drum map. */
  footnote(mapLabel: string): string;
}
