import { assemblePhrase } from '../../engine/render/assemblePhrase';
import { waveSummary, type WaveSummary } from '../wave/waveSummary';
import { phraseBins } from './PhraseStrip';
import type { BuiltFill } from './types';

/** The two-bar phrase of a built fill on its bar, and the strip's drawing of it. */
export interface FillPhrase {
  audio: AudioBuffer;
  wave: WaveSummary;
}

const made = new WeakMap<BuiltFill, { barAudio: AudioBuffer; phrase: FillPhrase }>();

/**
 * Made once per fill and bar and kept while the fill lives, so the build can
 * make the selected fill's phrase while its batch is still rendering and the
 * screen finds it ready when the batch is published.
 */
export function fillPhrase(barAudio: AudioBuffer, built: BuiltFill): FillPhrase {
  const kept = made.get(built);
  if (kept?.barAudio === barAudio) return kept.phrase;
  const audio = assemblePhrase(barAudio, built.final, built.phrase);
  const phrase = { audio, wave: waveSummary(audio, phraseBins, built.phrase.totalSec) };
  made.set(built, { barAudio, phrase });
  return phrase;
}
