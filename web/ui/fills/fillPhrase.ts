import { phraseSec } from '../../engine/phrase';
import { assemblePhrase, phraseShape } from '../../engine/render/assemblePhrase';
import { ownChannels } from '../../engine/render/ownChannels';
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

/** A silent buffer for the next phrase, its memory already touched, with the bar it was made for. */
let ready: { barAudio: AudioBuffer; buffer: AudioBuffer } | undefined;

/**
 * Makes the next phrase's buffer while the bar's groove is on its way and the
 * page waits anyway: touching a fresh buffer's memory is most of what
 * assembling a phrase costs, and the selected fill's phrase is what the first
 * batch waits for last.
 */
export function readyPhraseMemory(barAudio: AudioBuffer, bpm: number): void {
  const buffer = new AudioBuffer(phraseShape(barAudio, phraseSec(barAudio.duration, bpm)));
  for (const channel of ownChannels(buffer)) channel.fill(0);
  ready = { barAudio, buffer };
}

function silentFor(barAudio: AudioBuffer, built: BuiltFill): AudioBuffer | undefined {
  if (ready?.barAudio !== barAudio) return undefined;
  const { buffer } = ready;
  const shape = phraseShape(barAudio, built.phrase.totalSec);
  if (buffer.length !== shape.length || buffer.numberOfChannels !== shape.numberOfChannels) return undefined;
  ready = undefined;
  return buffer;
}

function keptFor(barAudio: AudioBuffer, built: BuiltFill): Kept {
  if (last?.built !== built || last.barAudio !== barAudio)
    last = { built, barAudio, audio: assemblePhrase(barAudio, built.final, built.phrase, undefined, silentFor(barAudio, built)) };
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
