import type { AudioData } from '../types';

export type BitDepth = 16 | 24 | 32;

/** Uniform random numbers in [0, 1); injectable so the dither can be tested. */
export type RandomSource = () => number;

function writeText(view: DataView, offset: number, text: string): void {
  for (let i = 0; i < text.length; i++) view.setUint8(offset + i, text.charCodeAt(i));
}

/** Writes the RIFF header and returns where the samples start. */
function writeHeader(view: DataView, bitDepth: BitDepth, channels: number, frames: number, sampleRate: number): number {
  const bytesPerSample = bitDepth / 8;
  const dataSize = frames * channels * bytesPerSample;
  const float = bitDepth === 32;
  const fmtSize = float ? 18 : 16;
  writeText(view, 0, 'RIFF');
  view.setUint32(4, (float ? 50 : 36) + dataSize, true);
  writeText(view, 8, 'WAVE');
  writeText(view, 12, 'fmt ');
  view.setUint32(16, fmtSize, true);
  view.setUint16(20, float ? 3 : 1, true);
  view.setUint16(22, channels, true);
  view.setUint32(24, sampleRate, true);
  view.setUint32(28, sampleRate * channels * bytesPerSample, true);
  view.setUint16(32, channels * bytesPerSample, true);
  view.setUint16(34, bitDepth, true);
  let offset = 20 + fmtSize;
  if (float) {
    // Non-PCM formats carry a "fact" chunk with the frame count.
    writeText(view, offset, 'fact');
    view.setUint32(offset + 4, 4, true);
    view.setUint32(offset + 8, frames, true);
    offset += 12;
  }
  writeText(view, offset, 'data');
  view.setUint32(offset + 4, dataSize, true);
  return offset + 8;
}

/**
 * Writes the frames interleaved into bytes from offset on, one loop per depth
 * with the clamp and rounding written out: the web view's engine runs a loop
 * unoptimised until its compiler catches up, and there a call per sample (a
 * writer, Math.min, a DataView setter) cost more than the sample's arithmetic.
 */
function writeSamples(
  bytes: Uint8Array,
  offset: number,
  data: readonly Float32Array[],
  frames: number,
  bitDepth: BitDepth,
  random: RandomSource,
): void {
  const channels = data.length;
  const step = (channels * bitDepth) / 8;
  if (bitDepth === 32) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    for (let c = 0; c < channels; c++) {
      const channel = data[c];
      for (let i = 0, at = offset + 4 * c; i < frames; i++, at += step) view.setFloat32(at, channel[i], true);
    }
    return;
  }
  if (bitDepth === 24) {
    for (let c = 0; c < channels; c++) {
      const channel = data[c];
      for (let i = 0, at = offset + 3 * c; i < frames; i++, at += step) {
        const x = channel[i];
        const s = x < -1 ? -1 : x > 1 ? 1 : x;
        const value = Math.floor((s < 0 ? s * 8388608 : s * 8388607) + 0.5);
        bytes[at] = value;
        bytes[at + 1] = value >> 8;
        bytes[at + 2] = value >> 16;
      }
    }
    return;
  }
  // The dither's random numbers are drawn in file order, frame by frame.
  for (let i = 0, at = offset; i < frames; i++) {
    for (let c = 0; c < channels; c++, at += 2) {
      const x = data[c][i];
      const s = x < -1 ? -1 : x > 1 ? 1 : x;
      // Triangular dither, peak one least significant bit, fresh for every sample.
      const dither = random() - random();
      const rounded = Math.floor((s < 0 ? s * 32768 : s * 32767) + dither + 0.5);
      const value = rounded < -32768 ? -32768 : rounded > 32767 ? 32767 : rounded;
      bytes[at] = value;
      bytes[at + 1] = value >> 8;
    }
  }
}

/**
 * A WAV file of the buffer at its own sample rate: 16-bit PCM with triangular
 * dither, 24-bit PCM, or 32-bit float. Channels past the second are not written.
 */
export function encodeWav(buffer: AudioData, bitDepth: BitDepth, random: RandomSource = Math.random): Uint8Array {
  const channels = Math.min(2, buffer.numberOfChannels);
  const frames = buffer.length;
  const bytesPerSample = bitDepth / 8;
  const headerSize = bitDepth === 32 ? 58 : 44;
  const file = new ArrayBuffer(headerSize + frames * channels * bytesPerSample);
  const offset = writeHeader(new DataView(file), bitDepth, channels, frames, buffer.sampleRate);
  const data = Array.from({ length: channels }, (_, c) => buffer.getChannelData(c));
  const bytes = new Uint8Array(file);
  writeSamples(bytes, offset, data, frames, bitDepth, random);
  return bytes;
}
