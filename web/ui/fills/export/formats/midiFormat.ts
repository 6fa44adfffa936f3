import { drumMapById } from '../../../../engine/midi/drumMaps';
import { phraseMidi } from '../../../../engine/midi/phraseMidi';
import { midiFootnote } from '../exportTexts';
import { loopStem } from '../fileStem';
import type { ExportFormatRecord } from './exportFormat';

/** The arrangement as notes on the chosen drum map; needs no rendered audio. */
export const midiFormat: ExportFormatRecord = {
  id: 'midi',
  label: 'midi',
  extension: '.mid',
  choices: 'drumMap',
  make({ selectedBuilt, barAnalysis, selectedStyle, loopName, mapId, scope }) {
    const map = drumMapById(mapId) ?? drumMapById('gm')!;
    const trackName = `${loopStem(loopName)} — ${selectedStyle.label}`;
    return phraseMidi(barAnalysis, selectedBuilt.phrase, map, trackName, scope);
  },
  footnote: midiFootnote,
};
