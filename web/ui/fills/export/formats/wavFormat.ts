import { encodeWav } from '../../../../engine/audio/encodeWav';
import { subView } from '../../../../engine/render/subBuffer';
import { wavFootnote } from '../exportTexts';
import type { ExportFormatRecord } from './exportFormat';

/** The rendered audio: the whole phrase, or the fill alone from the answer bar. */
export const wavFormat: ExportFormatRecord = {
  id: 'wav',
  label: 'wav',
  extension: '.wav',
  choices: 'audio',
  make({ selectedBuilt, phraseAudio, scope, bitDepth }, audio) {
    if (!phraseAudio) return null;
    const { phrase, final } = selectedBuilt;
    const wave = scope === 'fill' ? subView(final, phrase.fillStart, final.duration, audio) : subView(phraseAudio, 0, phrase.totalSec, audio);
    return encodeWav(wave, bitDepth);
  },
  footnote: () => wavFootnote,
};
