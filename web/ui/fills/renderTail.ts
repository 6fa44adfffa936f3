import type { AudioData } from '../../engine/types';

/** The render from fromSec to its end, as a view on its samples: a copy of each render would cost more than its summary. */
export function tailOf(buffer: AudioData, fromSec: number): AudioData {
  const first = Math.min(buffer.length - 1, Math.max(0, Math.floor(fromSec * buffer.sampleRate)));
  const length = buffer.length - first;
  return {
    sampleRate: buffer.sampleRate,
    numberOfChannels: buffer.numberOfChannels,
    length,
    duration: length / buffer.sampleRate,
    getChannelData: (channel) => buffer.getChannelData(channel).subarray(first),
  };
}
