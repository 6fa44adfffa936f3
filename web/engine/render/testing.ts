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

export function constant(value: number, frames: number): Float32Array<ArrayBuffer> {
  return new Float32Array(frames).fill(value);
}

/** Frame i holds i / frames: shows which bar frame landed where. */
export function ramp(frames: number): Float32Array<ArrayBuffer> {
  return Float32Array.from({ length: frames }, (_, i) => i / frames);
}

export function tone(freqHz: number, frames: number, amp = 1, phaseDeg = 0, sampleRate = rate): Float32Array<ArrayBuffer> {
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

/** A 2-beat fill at 120 BPM over drumBar that uses gain, reversal and fixed rates. */
export function mixedFillPhrase(): Phrase {
  const beat = 0.5;
  const kick = rawCut(0, 0.3);
  const hat = rawCut(beat / 2, 0.12);
  return phrase(120, 2 * beat, [
    hit(0, kick, 0.8),
    hit(0.125, hat, 1.5, { reverse: true }),
    hit(0.25, kick, 1, { rate: 2 }),
    hit(0.375, hat, 0.7, { rate: 0.5 }),
    hit(0.75, hat, 2.5, { rate: 0.8, reverse: true }),
    hit(0.9, kick, 1, { rate: 1.37 }),
  ]);
}

/**
 * One hit on a steady 0.1 s slice, starting inside a 128-frame block, and how
 * long after its start the playback should end.
 */
export const rateCases = [
  { name: 'constant rate 2: half the time', rate: 2, rateEnd: undefined, endsAfter: 0.05 },
  { name: 'ramp 1 to 3 over the slice', rate: 1, rateEnd: 3, endsAfter: 0.1 * ((Math.sqrt(5) - 1) / 2) },
  { name: 'ramp 1 to 0.5, then held at 0.5', rate: 1, rateEnd: 0.5, endsAfter: 0.15 },
];

const rateHitSec = 1.001;

export function ratePhrase(k: number): Phrase {
  const { rate: start, rateEnd } = rateCases[k];
  return phrase(120, 1, [hit(rateHitSec - 1, rawCut(0, 0.1), 1, { rate: start, rateEnd })]);
}

/**
 * Frames between where a rate case's render falls silent and where it
 * should. Players change rate once per 128-frame block, and engines differ
 * on the block in which a ramp starts, so up to about a block is expected.
 */
export function rateEndError(k: number, render: AudioBuffer): number {
  return lastAudible(render.getChannelData(0)) - Math.round((rateHitSec + rateCases[k].endsAfter) * rate);
}
