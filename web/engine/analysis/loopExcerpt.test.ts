import { AudioBuffer } from 'node-web-audio-api';
import type { AudioData } from '../types';
import { extractLoop, fallbackFadeLength, seamLength } from './loopExcerpt';
import { plainAudio } from './plainAudio';

const dc = (sr: number, seconds: number, channels = 1) =>
  plainAudio(
    Array.from({ length: channels }, () => new Float32Array(Math.round(sr * seconds)).fill(1)),
    sr,
  );

/** Samples of the excerpt that differ from the constant 1 it was cut from. */
const changed = (buffer: AudioData) => buffer.getChannelData(0).filter((v) => v !== 1).length;

describe('seam and fade lengths', () => {
  it.each([
    [44100, 529, 132],
    [48000, 576, 144],
  ])('at %d Hz: a %d-sample crossfade, else %d-sample fades', (sr, seam, fade) => {
    expect(seamLength(sr, sr, 4 * sr)).toBe(seam);
    expect(fallbackFadeLength(sr, 4 * sr)).toBe(fade);
  });

  it.each([
    ['a loop that starts close to the beginning', 44100, 100, 44100, 100],
    ['a loop shorter than 8 seams', 48000, 10000, 800, 100],
  ])('shortens the crossfade for %s', (_, sr, start, len, seam) => {
    expect(seamLength(sr, start, len)).toBe(seam);
  });
});

describe('extractLoop', () => {
  it.each([
    ['crossfades its last 529 samples', 44100, 0.5, 1.5, 44100, 529],
    ['crossfades its last 576 samples', 48000, 0.5, 1.5, 48000, 576],
    ['crossfades only as much as precedes it', 44100, 100 / 44100, 1, 44000, 100],
    ['fades both ends of a loop at 0 by 132 samples', 44100, 0, 1, 44100, 264],
    ['fades both ends of a loop at 0 by 144 samples', 48000, 0, 1, 48000, 288],
    ['clamps an end past the buffer', 48000, 1.5, 3, 48000, 576],
  ])('%s', (_, sr, startSec, endSec, length, touched) => {
    const loop = extractLoop(dc(sr, 2.5), startSec, endSec);
    expect(loop.length).toBe(length);
    expect(changed(loop)).toBe(touched);
  });

  it('makes a fade that starts from silence', () => {
    const loop = extractLoop(dc(44100, 1), 0, 0.5).getChannelData(0);
    expect([loop[0], loop[66], loop[131], loop[132]]).toEqual([0, 0.5, Math.fround(131 / 132), 1]);
    expect(loop[loop.length - 1]).toBe(0);
  });

  it('joins its end to its start as smoothly as the source ran', () => {
    const sr = 48000;
    const sine = Float32Array.from({ length: 3 * sr }, (_, i) => Math.sin((2 * Math.PI * 441 * i) / sr));
    const source = plainAudio([sine, sine.map((v) => -v)], sr);
    const loop = extractLoop(source, 0.6173, 2.2219);
    const step = (2 * Math.PI * 441) / sr;
    for (let c = 0; c < 2; c++) {
      const y = loop.getChannelData(c);
      const a = Math.round(0.6173 * sr);
      expect(Math.abs(y[0] - y[y.length - 1])).toBeLessThan(1.1 * step);
      expect(y[y.length - 1]).toBeCloseTo(source.getChannelData(c)[a - 1], 2);
      let worst = 0;
      for (let i = 1; i < y.length; i++) worst = Math.max(worst, Math.abs(y[i] - y[i - 1]));
      expect(worst).toBeLessThan(1.5 * step);
    }
  });

  it('keeps the channel count and rate, through the given factory', () => {
    const made: number[][] = [];
    const loop = extractLoop(dc(44100, 1, 3), 0.25, 0.75, (channels, length, rate) => {
      made.push([channels, length, rate]);
      return dc(rate, length / rate, channels);
    });
    expect(made).toEqual([[3, 22050, 44100]]);
    expect([loop.numberOfChannels, loop.sampleRate]).toEqual([3, 44100]);
    expect(changed(loop)).toBe(529);
  });

  it('makes an audio engine buffer when one is at hand, plain arrays otherwise', () => {
    expect(extractLoop(dc(44100, 1), 0.25, 0.75)).not.toBeInstanceOf(AudioBuffer);
    vi.stubGlobal('AudioBuffer', AudioBuffer);
    try {
      const loop = extractLoop(dc(44100, 1, 2), 0.25, 0.75);
      expect(loop).toBeInstanceOf(AudioBuffer);
      expect(changed(loop)).toBe(529);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('refuses bounds that are not numbers', () => {
    expect(() => extractLoop(dc(44100, 1), Number.NaN, 1)).toThrow(RangeError);
  });

  it('gives silence rather than garbage for a start past the end', () => {
    expect(Array.from(extractLoop(dc(44100, 1), 3, 4).getChannelData(0))).toEqual([0]);
  });
});
