import { assemblePhrase } from '../../engine/render/assemblePhrase';
import { waveSummary, type WaveSummary } from '../wave/waveSummary';
import { phraseBins } from './PhraseStrip';
import type { BuiltFill } from './types';

/** The two-bar phrase of a built fill on its bar, and the strip's drawing of it. */
export interface FillPhrase {
  audio: AudioBuffer;
  wave: WaveSummary;
}

interface Kept {
  built: BuiltFill;
  barAudio: AudioBuffer;
  audio: AudioBuffer;
  phrase?: FillPhrase;
}

let last: Kept | undefined;

function keptFor(barAudio: AudioBuffer, built: BuiltFill): Kept {
  if (last?.built !== built || last.barAudio !== barAudio)
    last = { built, barAudio, audio: assemblePhrase(barAudio, built.final, built.phrase) };
  return last;
}

/** The phrase's audio alone: the first half of what fillPhrase makes, kept for it. */
export function fillPhraseAudio(barAudio: AudioBuffer, built: BuiltFill): AudioBuffer {
  return keptFor(barAudio, built).audio;
}

/**
 * The last one made is kept, so the build can make the selected fill's phrase
 * while its batch is still rendering, its audio and its drawing in tasks of
 * their own, and the screen finds it ready when the batch is published. Only
 * one: a phrase for every fill clicked through would hold megabytes each.
 */
export function fillPhrase(barAudio: AudioBuffer, built: BuiltFill): FillPhrase {
  const kept = keptFor(barAudio, built);
  kept.phrase ??= { audio: kept.audio, wave: waveSummary(kept.audio, phraseBins, built.phrase.totalSec) };
  return kept.phrase;
}
