import type { AudioData, Slice } from '../types';

/** Slice buffers of one render, keyed by slice and direction. */
export type SliceCache = Map<string, AudioBuffer>;

const fadeInSec = 0.002;
const fadeOutSec = 0.012;

function sliceKey(slice: Slice, reverse: boolean): string {
  return `${slice.start.toFixed(5)}|${slice.dur.toFixed(5)}|${reverse ? 'r' : 'f'}`;
}

/**
 * The bar audio of one slice, faded at both ends (after any reversal), made
 * once per render and direction however many hits play it.
 */
export function sliceBuffer(context: BaseAudioContext, barAudio: AudioData, slice: Slice, reverse: boolean, cache: SliceCache): AudioBuffer {
  const key = sliceKey(slice, reverse);
  const cached = cache.get(key);
  if (cached) return cached;

  const rate = barAudio.sampleRate;
  const first = Math.max(0, Math.floor(slice.start * rate));
  const length = Math.max(1, Math.min(Math.floor(slice.dur * rate), barAudio.length - first));
  const fadeIn = Math.min(Math.floor(fadeInSec * rate), Math.floor(length * 0.25));
  const fadeOut = Math.min(Math.floor(fadeOutSec * rate), Math.floor(length * 0.25));

  const buffer = context.createBuffer(barAudio.numberOfChannels, length, rate);
  const out = new Float32Array(length);
  for (let c = 0; c < barAudio.numberOfChannels; c++) {
    // Past the bar's end (a slice starting there) the frame stays silent.
    const bar = barAudio.getChannelData(c).subarray(first, first + length);
    out.fill(0);
    out.set(bar);
    if (reverse) out.reverse();
    for (let i = 0; i < fadeIn; i++) out[i] *= i / fadeIn;
    for (let i = 0; i < fadeOut; i++) out[length - 1 - i] *= i / fadeOut;
    buffer.copyToChannel(out, c);
  }
  cache.set(key, buffer);
  return buffer;
}
