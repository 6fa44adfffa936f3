// Hand-made bars and phrases for the renderer tests; free of Node imports so
// the browser check can load it too.
import type { FillHit, FillStyle, Phrase, Slice } from '../types.ts';
import type { WebAudio } from './webAudio.ts';

export const rate = 48000;

export function bar(audio: WebAudio, channels: Float32Array<ArrayBuffer>[], sampleRate = rate): AudioBuffer {
  const buffer = new audio.AudioBuffer({ numberOfChannels: channels.length, length: channels[0].length, sampleRate });
  channels.forEach((data, c) => buffer.copyToChannel(data, c));
  return buffer;
}

export function constant(value: number, frames: number): Float32Array {
  return new Float32Array(frames).fill(value);
}

/** Frame i holds i / frames: shows which bar frame landed where. */
export function ramp(frames: number): Float32Array {
  return Float32Array.from({ length: frames }, (_, i) => i / frames);
}

export function tone(freqHz: number, frames: number, amp = 1, phaseDeg = 0, sampleRate = rate): Float32Array {
  const phase = (phaseDeg * Math.PI) / 180;
  return Float32Array.from({ length: frames }, (_, i) => amp * Math.sin((2 * Math.PI * freqHz * i) / sampleRate + phase));
}

export function rawCut(start: number, dur: number): Slice {
  return { start, dur, voice: 'mid', velocity: 100, amp: 1 };
}

export function hit(at: number, slice: Slice, gain = 1, options: Partial<FillHit> = {}): FillHit {
  return { at, slice, gain, rate: 1, reverse: false, voice: slice.voice, vel: 100, ...options };
}

const style: FillStyle = {
  id: 'test',
  family: 'studio-drummer',
  color: '#000000',
  label: 'Test',
  blurb: '',
  beats: 1,
  build: () => [],
};

/** A two-bar phrase of one 4/4 bar at bpm, built by hand. */
export function phrase(bpm: number, fillStart: number, hits: FillHit[], options: Partial<Phrase> = {}): Phrase {
  const unitSec = 240 / bpm;
  return {
    style,
    unitSec,
    fillStart,
    hits,
    repeats: 2,
    totalSec: 2 * unitSec,
    bars: 1,
    sourceBars: 1,
    truncated: false,
    unitPlayable: unitSec,
    ...options,
  };
}

/** Last frame whose magnitude is above floor, or -1. */
export function lastAudible(data: Float32Array, floor = 1e-6): number {
  for (let i = data.length - 1; i >= 0; i--) if (Math.abs(data[i]) > floor) return i;
  return -1;
}

/**
 * A drum-like stereo bar: decaying low and high bursts on a grid plus a
 * little seeded noise, so renders exercise fades, reversal and rate changes.
 */
export function drumBar(bpm: number, sampleRate = rate): Float32Array<ArrayBuffer>[] {
  const frames = Math.round((240 / bpm) * sampleRate);
  const beat = (60 / bpm) * sampleRate;
  let seed = 12345;
  const noise = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 1073741824 - 1;
  };
  const left = new Float32Array(frames);
  const right = new Float32Array(frames);
  for (let i = 0; i < frames; i++) {
    const inBeat = i % beat;
    const inEighth = i % (beat / 2);
    const kick = 0.8 * Math.exp(-inBeat / (0.06 * sampleRate)) * Math.sin((2 * Math.PI * 60 * inBeat) / sampleRate);
    const hat = 0.3 * Math.exp(-inEighth / (0.01 * sampleRate)) * noise();
    left[i] = kick + hat;
    right[i] = kick - 0.5 * hat;
  }
  return [left, right];
}
