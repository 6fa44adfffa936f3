import type { AudioData, FillHit, Phrase } from '../types';
import { roundHalfUp } from '../round';
import { limitPeak } from './ceiling';
import { releaseFadeSec } from './fades';
import { keepChannels, ownChannels } from './ownChannels';
import { sliceBuffer, type SliceCache } from './sliceBuffer';
import { pageWebAudio, type WebAudio } from './webAudio';

const tailSec = 0.4;
const barOverrunSec = 0.02;

/** Raised cosine from 1 down to 0: the gain that cuts the bar where the fill begins. */
const cutFadeCurve = Float32Array.from({ length: 64 }, (_, w) => 0.5 + 0.5 * Math.cos((Math.PI * w) / 63));

function playable(context: BaseAudioContext, audio: WebAudio, barAudio: AudioData): AudioBuffer {
  if (barAudio instanceof audio.AudioBuffer) return barAudio;
  const copy = context.createBuffer(barAudio.numberOfChannels, barAudio.length, barAudio.sampleRate);
  for (let c = 0; c < barAudio.numberOfChannels; c++) copy.copyToChannel(barAudio.getChannelData(c).slice(), c);
  return copy;
}

function playBarUntilFill(context: OfflineAudioContext, audio: WebAudio, barAudio: AudioData, fillStart: number): void {
  const rate = barAudio.sampleRate;
  const fade = Math.min(fillStart, releaseFadeSec(barAudio.getChannelData(0), roundHalfUp(fillStart * rate), rate));
  const player = context.createBufferSource();
  player.buffer = playable(context, audio, barAudio);
  const gain = context.createGain();
  gain.gain.setValueAtTime(1, fillStart - fade);
  gain.gain.setValueCurveAtTime(cutFadeCurve, fillStart - fade, fade);
  player.connect(gain).connect(context.destination);
  player.start(0);
  player.stop(Math.min(barAudio.duration, fillStart + barOverrunSec));
}

/**
 * The gain stages of one render, one per gain value: hits of equal gain are
 * summed ahead of a shared stage, which sounds the same and sets up half the nodes.
 */
type GainStages = Map<number, GainNode>;

function gainStage(context: OfflineAudioContext, gain: number, stages: GainStages): GainNode {
  let stage = stages.get(gain);
  if (!stage) {
    stage = context.createGain();
    stage.gain.value = gain;
    stage.connect(context.destination);
    stages.set(gain, stage);
  }
  return stage;
}

function playHit(
  context: OfflineAudioContext,
  barAudio: AudioData,
  hit: FillHit,
  startSec: number,
  cache: SliceCache,
  stages: GainStages,
): void {
  const player = context.createBufferSource();
  player.buffer = sliceBuffer(context, barAudio, hit.slice, hit.reverse, cache);
  if (hit.rateEnd === undefined) {
    player.playbackRate.value = hit.rate;
  } else {
    player.playbackRate.setValueAtTime(hit.rate, startSec);
    player.playbackRate.linearRampToValueAtTime(hit.rateEnd, startSec + hit.slice.dur);
  }
  player.connect(gainStage(context, hit.gain, stages));
  player.start(startSec);
}

/**
 * The answer bar: the bar up to the fill start, cut with a fade, then the
 * fill's hits played from the bar's slices, and 0.4 s of tail. More than two
 * bar channels are mixed down to stereo by the engine.
 */
export async function renderFill(barAudio: AudioData, phrase: Phrase, audio: WebAudio = pageWebAudio()): Promise<AudioBuffer> {
  const rate = barAudio.sampleRate;
  const channels = Math.min(2, barAudio.numberOfChannels);
  const context = new audio.OfflineAudioContext(channels, Math.ceil((phrase.unitSec + tailSec) * rate), rate);

  if (phrase.fillStart > 0) playBarUntilFill(context, audio, barAudio, phrase.fillStart);
  const cache: SliceCache = new Map();
  const stages: GainStages = new Map();
  for (const hit of phrase.hits) playHit(context, barAudio, hit, phrase.fillStart + hit.at, cache, stages);

  const rendered = await context.startRendering();
  const data = ownChannels(rendered);
  const first = Math.min(rendered.length, Math.max(0, roundHalfUp(phrase.fillStart * rate)));
  if (limitPeak(data, first)) keepChannels(rendered, data);
  return rendered;
}
