// Copies of page audio made to cross to a worker by transfer: the page's own
// buffers stay playable, and each copy is handed over, not copied again.
import { barUnit } from '../../engine/phrase';
import type { AudioData } from '../../engine/types';
import { mixFramesToMono } from '../../engine/analysis/mono';
import { yieldToPage } from '../../engine/yieldToPage';
import type { BarWindow, ChannelAudio, MonoAudio } from './engineJobs';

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

/** The mono mix of every frame, made in chunks with the page's turn between them. */
export async function monoCopy(audio: AudioData): Promise<Crossing<MonoAudio>> {
  const mono = new Float32Array(audio.length);
  for (let at = 0; at < audio.length; at += chunkFrames) {
    if (at > 0) await yieldToPage();
    mixFramesToMono(audio, mono, at, Math.min(audio.length, at + chunkFrames));
  }
  return { value: { sampleRate: audio.sampleRate, mono }, transfer: [mono.buffer as ArrayBuffer] };
}

/** How far past the unit's end a slice's peak is read. */
const peakMarginSec = 0.05;

/** The part of a bar that phrase building reads, copied. */
export function barWindow(bar: AudioData, bpm: number): Crossing<BarWindow> {
  const { unitSec } = barUnit(bar.duration, bpm);
  const frames = Math.min(bar.length, Math.ceil((unitSec + peakMarginSec) * bar.sampleRate));
  const first = bar.getChannelData(0).slice(0, frames);
  return {
    value: { sampleRate: bar.sampleRate, length: bar.length, numberOfChannels: bar.numberOfChannels, first },
    transfer: [first.buffer as ArrayBuffer],
  };
}
