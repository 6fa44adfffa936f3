import type { AudioData, Phrase } from '../types';
import { roundHalfUp } from '../round';
import { limitPeak } from './ceiling';
import { attackFadeSec, releaseFadeSec } from './fades';
import { keepChannels, ownChannels } from './ownChannels';
import { pageWebAudio, type WebAudio } from './webAudio';

const ringOverSec = 0.12;

function raisedCosine(e: number, fade: number): number {
  return 0.5 - 0.5 * Math.cos((Math.PI * e) / fade);
}

/** Adds count frames of source into target at offset, with raised-cosine fades sized from the audio at each end. */
function placeWithFades(target: Float32Array, source: Float32Array, offset: number, count: number, rate: number): void {
  if (count <= 0) return;
  const half = Math.floor(count / 2);
  const fadeIn = Math.min(roundHalfUp(attackFadeSec(source, 0, rate) * rate), half);
  const fadeOut = Math.min(roundHalfUp(releaseFadeSec(source, count, rate) * rate), half);
  for (let e = 0; e < count; e++) {
    let v = source[e];
    if (e < fadeIn) v *= raisedCosine(e, fadeIn);
    if (e >= count - fadeOut) v *= raisedCosine(count - 1 - e, fadeOut);
    target[offset + e] += v;
  }
}

/** Channels, length and rate of the phrase that assemblePhrase makes on this bar. */
export function phraseShape(barAudio: AudioData, totalSec: number): AudioBufferOptions {
  const rate = barAudio.sampleRate;
  return { numberOfChannels: Math.min(2, barAudio.numberOfChannels), length: roundHalfUp(totalSec * rate), sampleRate: rate };
}

/**
 * The two-bar phrase: the plain bar, ringing up to 0.12 s into the answer bar
 * unless it was cut from a longer loop, then the rendered answer bar, cut at
 * the phrase end. Written into `silent` where given: a silent buffer of the
 * phrase's shape made ahead of time.
 */
export function assemblePhrase(
  barAudio: AudioData,
  render: AudioData,
  phrase: Phrase,
  audio: WebAudio = pageWebAudio(),
  silent?: AudioBuffer,
): AudioBuffer {
  const rate = barAudio.sampleRate;
  const unit = roundHalfUp(phrase.unitSec * rate);
  const ring = phrase.truncated ? 0 : roundHalfUp(ringOverSec * rate);
  const total = roundHalfUp(phrase.totalSec * rate);
  const playable = roundHalfUp(phrase.unitPlayable * rate);
  const answerAt = (phrase.repeats - 1) * unit;

  const buffer = silent ?? new audio.AudioBuffer(phraseShape(barAudio, phrase.totalSec));
  const out = ownChannels(buffer);
  out.forEach((target, c) => {
    const source = barAudio.getChannelData(c);
    for (let k = 0; k <= phrase.repeats - 2; k++) {
      placeWithFades(target, source, k * unit, Math.min(source.length, playable + ring, total - k * unit), rate);
    }
    placeWithFades(target, render.getChannelData(c), answerAt, Math.min(render.length, total - answerAt), rate);
  });
  limitPeak(out, 0);
  keepChannels(buffer, out);
  return buffer;
}
