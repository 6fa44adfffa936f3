import { roundHalfUp } from '../round';
import type { AudioData } from '../types';

export type BitDepth = 16 | 24 | 32;

/** Uniform random numbers in [0, 1); injectable so the dither can be tested. */
export type RandomSource = () => number;

const clamp = (x: number, low: number, high: number) => Math.min(high, Math.max(low, x));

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

type SampleWriter = (view: DataView, offset: number, x: number) => void;

function sampleWriter(bitDepth: BitDepth, random: RandomSource): SampleWriter {
  if (bitDepth === 32) return (view, offset, x) => view.setFloat32(offset, x, true);
  if (bitDepth === 24) {
    return (view, offset, x) => {
      const s = clamp(x, -1, 1);
      const value = roundHalfUp(s < 0 ? s * 8388608 : s * 8388607);
      view.setUint8(offset, value & 0xff);
      view.setUint8(offset + 1, (value >> 8) & 0xff);
      view.setUint8(offset + 2, (value >> 16) & 0xff);
    };
  }
  return (view, offset, x) => {
    const s = clamp(x, -1, 1);
    // Triangular dither, peak one least significant bit, fresh for every sample.
    const dither = random() - random();
    const value = roundHalfUp((s < 0 ? s * 32768 : s * 32767) + dither);
    view.setInt16(offset, clamp(value, -32768, 32767), true);
  };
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
  const view = new DataView(file);
  let offset = writeHeader(view, bitDepth, channels, frames, buffer.sampleRate);
  const write = sampleWriter(bitDepth, random);
  const data = Array.from({ length: channels }, (_, c) => buffer.getChannelData(c));
  for (let i = 0; i < frames; i++) {
    for (const channel of data) {
      write(view, offset, channel[i]);
      offset += bytesPerSample;
    }
  }
  return new Uint8Array(file);
}
