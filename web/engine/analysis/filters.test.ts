import { plainAudio } from './plainAudio';
import { mixToMono } from './mono';
import { noise } from '../../test/fixtures/analysis/synth';
import { biquad, continueLevels, onePoleLowpass, signalLevels, startLevels, type BiquadKind } from './filters';
import { frameCount, frameRms } from './frames';

const f32 = Math.fround;

describe('mixToMono', () => {
  it('copies a single channel and averages several', () => {
    const mono = mixToMono(plainAudio([Float32Array.of(0.5, -1)], 44100));
    expect(Array.from(mono)).toEqual([0.5, -1]);
    const stereo = mixToMono(plainAudio([Float32Array.of(1, 0.25), Float32Array.of(0, 0.75)], 44100));
    expect(Array.from(stereo)).toEqual([0.5, 0.5]);
  });

  it('sums in 32 bits before scaling by 1/C', () => {
    const tiny = 2 ** -24;
    const mono = mixToMono(plainAudio([Float32Array.of(1), Float32Array.of(tiny), Float32Array.of(tiny)], 48000));
    const float32Sum = f32(f32(f32(1 + tiny) + tiny) * (1 / 3));
    expect(float32Sum).not.toBe(f32((1 + tiny + tiny) / 3));
    expect(mono[0]).toBe(float32Sum);
  });
});

/** Steady-state gain of a filter for a sine, from the RMS of the second half second. */
function sineGain(filter: (x: Float32Array) => Float32Array, freq: number, sr: number): number {
  const x = new Float32Array(sr);
  for (let i = 0; i < x.length; i++) x[i] = Math.sin((2 * Math.PI * freq * i) / sr);
  const y = filter(x);
  let sum = 0;
  for (let i = sr / 2; i < sr; i++) sum += y[i] * y[i];
  return Math.sqrt(sum / (sr / 2)) * Math.SQRT2;
}

describe('onePoleLowpass', () => {
  it('starts at a·x with a = 1 − exp(−2π·fc/sr) and settles on DC', () => {
    const a = 1 - Math.exp((-2 * Math.PI * 150) / 44100);
    const y = onePoleLowpass(new Float32Array(44100).fill(1), 44100, 150);
    expect(y[0]).toBe(f32(a));
    expect(y[1]).toBe(f32(a + a * (1 - a)));
    expect(y[44099]).toBeCloseTo(1, 6);
  });

  it('reads back its float64 state, not the rounded output', () => {
    const x = Float32Array.of(0.1, 0.3, 0.7, 0.2);
    const a = 1 - Math.exp((-2 * Math.PI * 4000) / 48000);
    let y = 0;
    const expected = Array.from(x, (v) => f32((y = y + a * (v - y))));
    expect(Array.from(onePoleLowpass(x, 48000, 4000))).toEqual(expected);
  });
});

describe('biquad', () => {
  /** The warped analog Butterworth response that the cookbook sections match. */
  function butterworthGain(kind: BiquadKind, fc: number, freq: number, sr: number): number {
    const w = Math.tan((Math.PI * freq) / sr) / Math.tan((Math.PI * fc) / sr);
    return (kind === 'lp' ? 1 : w * w) / Math.sqrt(1 + w ** 4);
  }

  it.each<[BiquadKind, number, number]>([
    ['lp', 120, 120],
    ['lp', 120, 30],
    ['lp', 120, 1200],
    ['hp', 6000, 6000],
    ['hp', 6000, 16000],
    ['hp', 6000, 1000],
  ])('%s at %d Hz has the Butterworth gain at %d Hz', (kind, fc, freq) => {
    for (const sr of [44100, 48000]) {
      const expected = butterworthGain(kind, fc, freq, sr);
      expect(sineGain((x) => biquad(x, kind, fc, sr), freq, sr) / expected).toBeCloseTo(1, 2);
    }
  });

  it('feeds back float64 outputs and rounds only what it stores', () => {
    const sr = 48000;
    const w0 = (2 * Math.PI * 6000) / sr;
    const c = Math.cos(w0);
    const alpha = Math.sin(w0) / (2 * Math.SQRT1_2);
    const [b0, b1, a0, a1, a2] = [(1 + c) / 2, -(1 + c), 1 + alpha, -2 * c, 1 - alpha];
    const x = Float32Array.from({ length: 64 }, (_, i) => Math.sin(i * 1.7) * 0.8);
    const run = (roundState: (v: number) => number) => {
      const out: number[] = [];
      let [x1, x2, y1, y2] = [0, 0, 0, 0];
      for (const x0 of x) {
        const y0 = roundState((b0 * x0 + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2) / a0);
        out.push(f32(y0));
        [x2, x1, y2, y1] = [x1, x0, y1, y0];
      }
      return out;
    };
    const expected = run((v) => v);
    expect(run(f32)).not.toEqual(expected);
    expect(Array.from(biquad(x, 'hp', 6000, sr))).toEqual(expected);
  });

  it('passes DC through a low-pass and blocks it in a high-pass', () => {
    const dc = new Float32Array(48000).fill(0.5);
    expect(biquad(dc, 'lp', 120, 48000)[47999]).toBeCloseTo(0.5, 5);
    expect(Math.abs(biquad(dc, 'hp', 6000, 48000)[47999])).toBeLessThan(1e-6);
  });
});

describe('frames', () => {
  it.each([
    [0, 1],
    [511, 1],
    [512, 1],
    [767, 1],
    [768, 2],
    [1023, 2],
    [1024, 3],
    [44100, 171],
  ])('%d samples make %d frames', (length, frames) => {
    expect(frameCount(length)).toBe(frames);
  });

  it('measures full, short and empty frames', () => {
    const s = new Float32Array(700).fill(0.5);
    s.fill(-2, 512);
    expect(frameRms(s, 0)).toBe(0.5);
    expect(frameRms(s, 1)).toBeCloseTo(Math.sqrt((256 * 0.25 + 188 * 4) / 444), 12);
    expect(frameRms(s, 2)).toBe(2);
    expect(frameRms(s, 3)).toBe(0);
  });
});

describe('signalLevels', () => {
  it.each([0, 300, 511, 512, 700, 1024, 48000 + 77])('equals frameRms of each filtered signal, to the bit, over %d samples', (length) => {
    const sr = 48000;
    const rnd = noise(length + 1);
    const mono = Float32Array.from({ length }, (_, i) => rnd() * Math.exp(-(i % 5000) / 800));
    const n = frameCount(length);
    const lo = onePoleLowpass(mono, sr, 150);
    const lo4k = onePoleLowpass(mono, sr, 4000);
    const signals = {
      low: lo,
      middle: lo4k.map((v, i) => v - lo[i]),
      high: mono.map((v, i) => v - lo4k[i]),
      kick: biquad(biquad(mono, 'lp', 120, sr), 'lp', 120, sr),
      hat: biquad(biquad(mono, 'hp', 6000, sr), 'hp', 6000, sr),
    };
    const levels = signalLevels(mono, sr, n);
    for (const [name, signal] of Object.entries(signals)) {
      const expected = Float32Array.from({ length: n }, (_, j) => frameRms(signal, j));
      expect(levels[name as keyof typeof levels], name).toEqual(expected);
    }
  });
});

describe('continueLevels', () => {
  it.each([
    [48000 + 77, 256],
    [48000 + 77, 4096],
    [40960, 4096],
    [1300, 768],
    [300, 256],
  ])('gives the levels of signalLevels to the bit from a mix of %d samples read in parts of %d', (length, partLength) => {
    const sr = 44100;
    const rnd = noise(length + 7);
    const mono = Float32Array.from({ length }, (_, i) => rnd() * Math.exp(-(i % 3000) / 500));
    let pass = startLevels(length, sr);
    for (let at = 0; at < length; at += partLength) pass = continueLevels(pass, mono.slice(at, Math.min(length, at + partLength)));
    expect(pass.levels).toEqual(signalLevels(mono, sr, frameCount(length)));
  });

  it.each([
    ['a part that is not whole hops and ends before the mix does', 1000, 300],
    ['a part that runs past the end of the mix', 1000, 1024],
  ])('refuses %s', (_, length, partLength) => {
    expect(() => continueLevels(startLevels(length, 48000), new Float32Array(partLength))).toThrow(RangeError);
  });
});
