import { yieldToPage } from '../yieldToPage';
import { sourceHead, sourceLength, sourceReader, type AudioSource } from './audioSource';
import { memoryAhead } from './memoryAhead';
import { readWavFrames, wavLayout } from './readWav';

/**
 * Bytes asked of the source at once. Each read of a file is a round trip, but the app's web
 * view makes each answer in fresh memory that it clears in one task: larger reads hold the page.
 */
const readBytes = 1 << 20;
/** Frames converted in one go: a few milliseconds' work, so a long file makes no long task. */
const sliceFrames = 1 << 18;

/**
 * Bytes of samples above which a buffer's memory is made ready ahead (memoryAhead), once a
 * buffer that large has been made: only then can the engine have been given back that much.
 */
const largeBytes = 1 << 24;
let madeLarge = false;

/** Channels whose slice arrays are kept from one file to the next. */
const keptChannels = 2;
let kept: Float32Array<ArrayBuffer>[] = [];

/**
 * Arrays for a slice of each channel. Up to stereo they are kept between files:
 * touching fresh memory cost a load more than converting the slice into it.
 * Each slice is converted and copied out in one go, so loads at once can share them.
 */
function sliceArrays(channelCount: number, length: number): Float32Array<ArrayBuffer>[] {
  if (channelCount > keptChannels) return Array.from({ length: channelCount }, () => new Float32Array(length));
  if (kept.length < channelCount) kept = Array.from({ length: keptChannels }, () => new Float32Array(sliceFrames));
  return kept.slice(0, channelCount).map((samples) => samples.subarray(0, length));
}

/**
 * A WAV at its own rate read by our reader straight into the buffer the page
 * plays, a slice at a time with the page's turn between slices; no copy of
 * the whole file is ever held (sourceReader). Undefined for anything else,
 * which the engine decodes and converts.
 */
export async function readWavAtRate(source: AudioSource, rate: number): Promise<AudioBuffer | undefined> {
  const layout = wavLayout(await sourceHead(source), sourceLength(source));
  if (!layout || layout.sampleRate !== rate || layout.frames === 0) return undefined;
  const { channelCount, frames, frameBytes, dataOffset } = layout;
  const sampleBytes = channelCount * frames * 4;
  const giveUpAhead = sampleBytes > largeBytes && madeLarge ? await memoryAhead(sampleBytes) : undefined;
  const factory = new OfflineAudioContext(1, 1, rate);
  giveUpAhead?.();
  const buffer = factory.createBuffer(channelCount, frames, rate);
  madeLarge ||= sampleBytes > largeBytes;
  const slice = sliceArrays(channelCount, Math.min(sliceFrames, frames));
  const readFrames = Math.max(sliceFrames, Math.floor(readBytes / frameBytes / sliceFrames) * sliceFrames);
  const reader = sourceReader(source, dataOffset, dataOffset + frames * frameBytes, readFrames * frameBytes);
  for (let first = 0; first < frames; first += readFrames) {
    const bytes = await reader.read();
    for (let at = 0; at < bytes.length; at += sliceFrames * frameBytes) {
      // Also before the first slice: a read of the file's byte stream can end a long run of its own.
      await yieldToPage();
      const count = readWavFrames(bytes.subarray(at, at + sliceFrames * frameBytes), layout, slice);
      slice.forEach((samples, c) => buffer.copyToChannel(samples.subarray(0, count), c, first + at / frameBytes));
    }
  }
  return buffer;
}
