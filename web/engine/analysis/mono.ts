import type { AudioData } from '../types';

/** Channels summed into one 32-bit array, then scaled by 1/C. */
export function mixToMono(buffer: AudioData): Float32Array {
  const length = buffer.length;
  if (buffer.numberOfChannels === 1) return buffer.getChannelData(0).slice(0, length);
  const mono = new Float32Array(length);
  mixFramesToMono(buffer, mono, 0, length);
  return mono;
}

/** Frames from..to of mixToMono(buffer) written into mono from index at, so that a long mix can be made in parts. */
export function mixFramesToMono(buffer: AudioData, mono: Float32Array, from: number, to: number, at: number = from): void {
  const count = buffer.numberOfChannels;
  if (count === 0) return;
  if (count === 1) {
    mono.set(buffer.getChannelData(0).subarray(from, to), at);
    return;
  }
  const scale = 1 / count;
  const first = buffer.getChannelData(0);
  const second = buffer.getChannelData(1);
  const rest = Array.from({ length: count - 2 }, (_, c) => buffer.getChannelData(c + 2));
  const shift = at - from;
  for (let i = from; i < to; i++) {
    // Every partial sum is rounded to 32 bits, as if added into a 32-bit array.
    let sum = Math.fround(first[i] + second[i]);
    for (let c = 0; c < rest.length; c++) sum = Math.fround(sum + rest[c][i]);
    mono[i + shift] = sum * scale;
  }
}
