import { assemblePhrase } from '../../engine/render/assemblePhrase';
import { waveSummary, type WaveSummary } from '../wave/waveSummary';
import { phraseBins } from './PhraseStrip';
import type { BuiltFill } from './types';

/** The two-bar phrase of a built fill on its bar, and the strip's drawing of it. */
export interface FillPhrase {
  audio: AudioBuffer;
  wave: WaveSummary;
}

let last: { built: BuiltFill; barAudio: AudioBuffer; phrase: FillPhrase } | undefined;

/**
 * The last one made is kept, so the build can make the selected fill's phrase
 * while its batch is still rendering and the screen finds it ready when the
 * batch is published. Only one: a phrase for every fill clicked through would
 * hold megabytes each.
 */
export function fillPhrase(barAudio: AudioBuffer, built: BuiltFill): FillPhrase {
  if (last?.built === built && last.barAudio === barAudio) return last.phrase;
  const audio = assemblePhrase(barAudio, built.final, built.phrase);
  const phrase = { audio, wave: waveSummary(audio, phraseBins, built.phrase.totalSec) };
  last = { built, barAudio, phrase };
  return phrase;
}
