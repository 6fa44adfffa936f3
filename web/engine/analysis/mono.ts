import type { AudioData } from '../types';

/** Channels summed into one 32-bit array, then scaled by 1/C. */
export function mixToMono(buffer: AudioData): Float32Array {
  const length = buffer.length;
  const channels = buffer.numberOfChannels;
  const mono = new Float32Array(length);
  for (let c = 0; c < channels; c++) {
    const x = buffer.getChannelData(c);
    for (let i = 0; i < length; i++) mono[i] += x[i];
  }
  if (channels > 1) {
    const scale = 1 / channels;
    for (let i = 0; i < length; i++) mono[i] *= scale;
  }
  return mono;
}
