import type { AudioData, Slice } from '../types';
import { keepChannels, ownChannels } from './ownChannels';

/** Slice buffers of one render, keyed by slice and direction. */
export type SliceCache = Map<string, AudioBuffer>;

const fadeInSec = 0.002;
const fadeOutSec = 0.012;

/**
 * Every fill of a bar cuts from the same hits, so a cut made for one render
 * serves the others: kept by the exact frames it holds, for as long as the bar lives.
 */
const barCuts = new WeakMap<AudioData, Map<string, AudioBuffer>>();

function sliceKey(slice: Slice, reverse: boolean): string {
  return `${slice.start.toFixed(5)}|${slice.dur.toFixed(5)}|${reverse ? 'r' : 'f'}`;
}

function cut(context: BaseAudioContext, barAudio: AudioData, first: number, length: number, reverse: boolean): AudioBuffer {
  const rate = barAudio.sampleRate;
  const fadeIn = Math.min(Math.floor(fadeInSec * rate), Math.floor(length * 0.25));
  const fadeOut = Math.min(Math.floor(fadeOutSec * rate), Math.floor(length * 0.25));
  const buffer = context.createBuffer(barAudio.numberOfChannels, length, rate);
  const channels = ownChannels(buffer);
  channels.forEach((out, c) => {
    // Past the bar's end (a slice starting there) the frame stays silent.
    out.set(barAudio.getChannelData(c).subarray(first, first + length));
    if (reverse) out.reverse();
    for (let i = 0; i < fadeIn; i++) out[i] *= i / fadeIn;
    for (let i = 0; i < fadeOut; i++) out[length - 1 - i] *= i / fadeOut;
  });
  keepChannels(buffer, channels);
  return buffer;
}

/**
 * The bar audio of one slice, faded at both ends (after any reversal), made
 * once per render and direction however many hits play it.
 */
export function sliceBuffer(context: BaseAudioContext, barAudio: AudioData, slice: Slice, reverse: boolean, cache: SliceCache): AudioBuffer {
  const key = sliceKey(slice, reverse);
  const cached = cache.get(key);
  if (cached) return cached;

  const first = Math.max(0, Math.floor(slice.start * barAudio.sampleRate));
  const length = Math.max(1, Math.min(Math.floor(slice.dur * barAudio.sampleRate), barAudio.length - first));
  let cuts = barCuts.get(barAudio);
  if (!cuts) barCuts.set(barAudio, (cuts = new Map()));
  const cutKey = `${first}|${length}|${reverse ? 'r' : 'f'}`;
  const buffer = cuts.get(cutKey) ?? cut(context, barAudio, first, length, reverse);
  cuts.set(cutKey, buffer);
  cache.set(key, buffer);
  return buffer;
}
