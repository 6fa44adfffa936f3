import type { AudioData } from '../types';

/** An audio buffer made of plain arrays, for where no audio engine is at hand. */
export function plainAudio(channels: Float32Array[], sampleRate: number): AudioData {
  const length = channels[0]?.length ?? 0;
  return {
    sampleRate,
    length,
    numberOfChannels: channels.length,
    duration: length / sampleRate,
    getChannelData: (channel: number) => {
      const data = channels[channel];
      if (!data) throw new RangeError(`channel ${channel} out of range`);
      return data;
    },
  };
}
