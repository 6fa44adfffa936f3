// Copies of page audio made to cross to a worker by transfer: the page's own
// buffers stay playable, and each copy is handed over, not copied again.
import type { AudioData } from '../../engine/types';
import { yieldToPage } from '../fills/buildRun';
import type { ChannelAudio } from './engineJobs';

/** Samples copied in one go: a few milliseconds, so a long loop's copy is no long task. */
const chunkFrames = 1 << 20;

export interface Crossing<T> {
  value: T;
  transfer: ArrayBuffer[];
}

function buffersOf(channels: Float32Array[]): ArrayBuffer[] {
  return channels.map((channel) => channel.buffer as ArrayBuffer);
}

/** A copy of frames from..to of every channel, in chunks with the page's turn between them. */
export async function channelCopy(audio: AudioData, from = 0, to = audio.length): Promise<Crossing<ChannelAudio>> {
  const channels: Float32Array[] = [];
  for (let c = 0; c < audio.numberOfChannels; c++) {
    const source = audio.getChannelData(c);
    const copy = new Float32Array(to - from);
    for (let at = from; at < to; at += chunkFrames) {
      if (at > from) await yieldToPage();
      copy.set(source.subarray(at, Math.min(to, at + chunkFrames)), at - from);
    }
    channels.push(copy);
  }
  return { value: { sampleRate: audio.sampleRate, channels }, transfer: buffersOf(channels) };
}

/** Channels back from a worker as a buffer the page can play. */
export function audioBufferOf({ sampleRate, channels }: ChannelAudio): AudioBuffer {
  const buffer = new AudioBuffer({ numberOfChannels: channels.length, length: channels[0].length, sampleRate });
  channels.forEach((channel, c) => buffer.copyToChannel(channel as Float32Array<ArrayBuffer>, c));
  return buffer;
}
