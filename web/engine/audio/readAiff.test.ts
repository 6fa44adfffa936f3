import { convertFile, toneFile } from '../../test/fixtures/audio/toneFile';
import type { AudioData } from '../types';
import { encodeWav } from './encodeWav';
import { readAiff } from './readAiff';

const frames = 500;
const left = Array.from({ length: frames }, (_, i) => 0.9 * Math.sin((2 * Math.PI * 440 * i) / 44100));
const right = Array.from({ length: frames }, (_, i) => i / frames - 0.5);
const source: AudioData = {
  sampleRate: 44100,
  length: frames,
  numberOfChannels: 2,
  duration: frames / 44100,
  getChannelData: (c) => Float32Array.from(c === 0 ? left : right),
};
const floatWav = encodeWav(source, 32);

const text = (s: string) => Array.from(s, (c) => c.charCodeAt(0));
const be32 = (n: number) => [n >>> 24, (n >>> 16) & 0xff, (n >>> 8) & 0xff, n & 0xff];

describe('readAiff', () => {
  it.each<[string, string, string, number]>([
    ['8-bit AIFF', 'aiff', 'pcm_s8', 1 / 128],
    ['16-bit AIFF', 'aiff', 'pcm_s16be', 1 / 2 ** 15],
    ['24-bit AIFF', 'aiff', 'pcm_s24be', 1 / 2 ** 23],
    ['32-bit AIFF', 'aiff', 'pcm_s32be', 1e-7],
    ['16-bit little-endian AIFF-C', 'aifc', 'pcm_s16le', 1 / 2 ** 15],
    ['32-bit float AIFF-C', 'aifc', 'pcm_f32be', 0],
    ['64-bit float AIFF-C', 'aifc', 'pcm_f64be', 0],
  ])('reads a %s made by ffmpeg', (_, extension, codec, step) => {
    const audio = readAiff(convertFile(floatWav, extension, ['-c:a', codec]));
    expect(audio?.sampleRate).toBe(44100);
    expect(audio?.channels.map((channel) => channel.length)).toEqual([frames, frames]);
    [left, right].forEach((expected, c) =>
      expected.forEach((x, i) => expect(Math.abs((audio?.channels[c][i] ?? NaN) - Math.fround(x))).toBeLessThanOrEqual(step)),
    );
  });

  it('honours the SSND data offset, caps frames at the COMM count and reads odd chunk sizes', () => {
    const comm = [...text('COMM'), ...be32(18), 0, 1, ...be32(2), 0, 16, 0x40, 0x0b, 0xfa, 0, 0, 0, 0, 0, 0, 0];
    const annotation = [...text('ANNO'), ...be32(3), 0x61, 0x62, 0x63, 0];
    const ssnd = [...text('SSND'), ...be32(8 + 4 + 6), ...be32(4), ...be32(0), 9, 9, 9, 9, 0x40, 0x00, 0xc0, 0x00, 0x7f, 0xff];
    const body = [...text('AIFF'), ...annotation, ...comm, ...ssnd];
    const audio = readAiff(Uint8Array.from([...text('FORM'), ...be32(body.length), ...body]));
    expect(audio?.sampleRate).toBe(8000);
    expect(audio?.channels.map((channel) => [...channel])).toEqual([[0.5, -0.5]]);
  });

  it('reads the whole frames of a file cut short', () => {
    const whole = convertFile(floatWav, 'aiff', ['-c:a', 'pcm_s16be']);
    const audio = readAiff(whole.slice(0, whole.length - 2 * 2 * 100 - 3));
    expect(audio?.channels[0].length).toBe(frames - 101);
  });

  it.each<[string, () => Uint8Array]>([
    ['a mu-law AIFF-C', () => convertFile(floatWav, 'aifc', ['-c:a', 'pcm_mulaw'])],
    ['a WAV', () => floatWav],
    ['an MP3', () => toneFile('mp3', ['-c:a', 'libmp3lame'], { seconds: 0.05 })],
    ['an AIFF without samples', () => convertFile(floatWav, 'aiff', ['-c:a', 'pcm_s16be']).slice(0, 54)],
    ['an AIFF header alone', () => Uint8Array.from([...text('FORM'), 0, 0, 0, 4, ...text('AIFF')])],
    ['a few bytes', () => Uint8Array.from(text('FORM'))],
  ])('leaves %s to the engine', (_, file) => {
    expect(readAiff(file())).toBeUndefined();
  });
});
