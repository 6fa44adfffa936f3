import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { inScratchDir } from '../../test/fixtures/audio/toneFile';
import type { AudioData } from '../types';
import { encodeWav, type BitDepth } from './encodeWav';

function buffer(channels: number[][], sampleRate = 48000): AudioData {
  const data = channels.map((samples) => Float32Array.from(samples));
  const length = data[0].length;
  return { sampleRate, length, numberOfChannels: data.length, duration: length / sampleRate, getChannelData: (c) => data[c] };
}

const silence = (channels: number, frames: number, sampleRate = 48000) =>
  buffer(
    Array.from({ length: channels }, () => new Array<number>(frames).fill(0)),
    sampleRate,
  );

const view = (bytes: Uint8Array) => new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
const text = (bytes: Uint8Array, offset: number) => String.fromCharCode(...bytes.slice(offset, offset + 4));
/** A constant random source: 0.5 twice makes no dither. */
const noDither = () => 0.5;

describe('encodeWav', () => {
  it.each<[string, AudioData, BitDepth, number]>([
    ['stereo 1000 frames, 16-bit', silence(2, 1000), 16, 4044],
    ['stereo 1000 frames, 24-bit', silence(2, 1000), 24, 6044],
    ['stereo 1000 frames, 32-bit float', silence(2, 1000), 32, 8058],
    ['mono 3 frames, 24-bit, no pad byte', silence(1, 3), 24, 53],
    ['three channels, 16-bit, written as stereo', silence(3, 10), 16, 84],
  ])('%s is %i bytes with a consistent header', (_, audio, depth, size) => {
    const bytes = encodeWav(audio, depth, noDither);
    const header = view(bytes);
    const channels = Math.min(2, audio.numberOfChannels);
    const float = depth === 32;
    const dataAt = float ? 58 : 44;
    expect(bytes.length).toBe(size);
    expect([text(bytes, 0), text(bytes, 8), text(bytes, 12), text(bytes, dataAt - 8)]).toEqual(['RIFF', 'WAVE', 'fmt ', 'data']);
    expect({
      riffSize: header.getUint32(4, true),
      fmtSize: header.getUint32(16, true),
      format: header.getUint16(20, true),
      channels: header.getUint16(22, true),
      rate: header.getUint32(24, true),
      byteRate: header.getUint32(28, true),
      blockAlign: header.getUint16(32, true),
      bits: header.getUint16(34, true),
      dataSize: header.getUint32(dataAt - 4, true),
    }).toEqual({
      riffSize: size - 8,
      fmtSize: float ? 18 : 16,
      format: float ? 3 : 1,
      channels,
      rate: 48000,
      byteRate: (48000 * channels * depth) / 8,
      blockAlign: (channels * depth) / 8,
      bits: depth,
      dataSize: size - dataAt,
    });
    if (float) {
      expect([header.getUint16(36, true), text(bytes, 38), header.getUint32(42, true), header.getUint32(46, true)]).toEqual([
        0,
        'fact',
        4,
        audio.length,
      ]);
    }
  });

  it('writes 24-bit samples clamped, scaled asymmetrically and rounded, without dither', () => {
    const bytes = encodeWav(buffer([[-1, 1, 1.5, -1.5, 0.5, -0.5, 0]]), 24, () => {
      throw new Error('24-bit needs no random numbers');
    });
    expect([...bytes.slice(44)]).toEqual([
      0x00, 0x00, 0x80, 0xff, 0xff, 0x7f, 0xff, 0xff, 0x7f, 0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x00,
    ]);
  });

  it('writes 32-bit float samples unchanged and unclamped, the first two channels interleaved', () => {
    const bytes = encodeWav(
      buffer([
        [1.2, -3],
        [0.25, 0],
        [9, 9],
      ]),
      32,
    );
    expect(bytes.length).toBe(58 + 16);
    expect([0, 1, 2, 3].map((i) => view(bytes).getFloat32(58 + 4 * i, true))).toEqual([Math.fround(1.2), 0.25, -3, 0]);
  });

  it.each<[string, number, () => number, number]>([
    ['full scale up, no dither', 1, noDither, 32767],
    ['full scale down, no dither', -1, noDither, -32768],
    ['above full scale, clamped', 2, noDither, 32767],
    ['a half, rounded up', 0.5, noDither, 16384],
    ['full scale with the largest upward dither, clamped', 1, sequence(0.999, 0), 32767],
    ['full scale with the largest downward dither', 1, sequence(0, 0.999), 32766],
    ['full scale down with the largest downward dither, clamped', -1, sequence(0, 0.999), -32768],
    ['silence with dither 0.5, rounded up', 0, sequence(0.75, 0.25), 1],
    ['silence with dither -0.5, rounded up', 0, sequence(0.25, 0.75), 0],
  ])('16-bit: %s', (_, x, random, value) => {
    expect(view(encodeWav(buffer([[x]]), 16, random)).getInt16(44, true)).toBe(value);
  });

  it.each([0, 0.3, 0.5, -0.7, 3.25])('16-bit dither of a constant %f LSB: mean error ~0, variance ~0.25 LSB², never beyond 1.5 LSB', (lsb) => {
    const frames = 200_000;
    const x = lsb / (lsb < 0 ? 32768 : 32767);
    const out = view(encodeWav(buffer([new Array<number>(frames).fill(x)]), 16));
    const exact = Math.fround(x) * (lsb < 0 ? 32768 : 32767);
    let sum = 0;
    let squares = 0;
    let worst = 0;
    const counts = new Map<number, number>();
    for (let i = 0; i < frames; i++) {
      const value = out.getInt16(44 + 2 * i, true);
      const error = value - exact;
      sum += error;
      squares += error * error;
      worst = Math.max(worst, Math.abs(error));
      counts.set(value, (counts.get(value) ?? 0) + 1);
    }
    const mean = sum / frames;
    expect(Math.abs(mean)).toBeLessThan(0.01);
    expect(Math.abs(squares / frames - mean * mean - 0.25)).toBeLessThan(0.01);
    expect(worst).toBeLessThanOrEqual(1.5);
    if (lsb === 0) {
      expect([...counts.keys()].sort()).toEqual([-1, 0, 1]);
      for (const side of [-1, 1]) expect((counts.get(side) ?? 0) / frames).toBeCloseTo(1 / 8, 2);
    }
  });

  it.each<[BitDepth, string, string]>([
    [16, 'Signed Integer PCM', 'pcm_s16le'],
    [24, 'Signed Integer PCM', 'pcm_s24le'],
    [32, 'Floating Point PCM', 'pcm_f32le'],
  ])('a %i-bit file is read back by sox and ffprobe', (depth, encoding, codec) => {
    const ramp = Array.from({ length: 441 }, (_, i) => i / 441 - 0.5);
    const audio = buffer([ramp, ramp.map((x) => -x)], 44100);
    inScratchDir((dir) => {
      const path = join(dir, 'out.wav');
      writeFileSync(path, encodeWav(audio, depth, noDither));
      const soxi = (flag: string) => execFileSync('soxi', [flag, path], { encoding: 'utf8' }).trim();
      expect([soxi('-r'), soxi('-c'), soxi('-b'), soxi('-e'), soxi('-s')]).toEqual(['44100', '2', String(depth), encoding, '441']);
      const probe = execFileSync(
        'ffprobe',
        ['-v', 'error', '-show_entries', 'stream=codec_name,sample_rate,channels', '-of', 'csv=p=0', path],
        {
          encoding: 'utf8',
        },
      );
      expect(probe.trim()).toBe(`${codec},44100,2`);
      const raw = join(dir, 'out.f32');
      execFileSync('sox', [path, '-t', 'f32', '-e', 'floating-point', raw]);
      const decoded = new Float32Array(new Uint8Array(readFileSync(raw)).buffer);
      const step = depth === 32 ? 1e-7 : 1 / 2 ** (depth - 1);
      ramp.forEach((x, i) => {
        expect(Math.abs(decoded[2 * i] - x)).toBeLessThanOrEqual(step);
        expect(Math.abs(decoded[2 * i + 1] + x)).toBeLessThanOrEqual(step);
      });
    });
  });
});

/** A random source that repeats the given values. */
function sequence(...values: number[]): () => number {
  let next = 0;
  return () => values[next++ % values.length];
}
