import { bandBins, bandProfile, spectrumSize, type BandName } from './bandProfile';
import { powerSpectrum } from './spectrum';

describe('bandBins', () => {
  it.each<[number, Record<BandName, [number, number]>]>([
    [44100, { sub: [1, 5], body: [6, 26], crack: [42, 232], air: [279, 743] }],
    [48000, { sub: [1, 5], body: [5, 23], crack: [38, 213], air: [256, 683] }],
  ])('at %d Hz', (sr, expected) => {
    for (const [band, [first, last]] of Object.entries(expected)) {
      expect(bandBins(band as BandName, sr)).toEqual({ first, last });
    }
  });

  it('leaves no air bins where 6 kHz lies past the last bin', () => {
    const { first, last } = bandBins('air', 11025);
    expect(first).toBeGreaterThan(last);
    const mono = Float32Array.from({ length: 4096 }, (_, i) => Math.sin(i * 2.9));
    expect(bandProfile(mono, 11025, 0).air).toBe(0);
  });
});

describe('powerSpectrum', () => {
  it.each([4, 8, 64, 2048])('matches a direct DFT of %d points', (size) => {
    const frame = Float32Array.from({ length: size }, (_, i) => Math.sin(i * 0.37) + 0.5 * Math.cos(i * i * 0.011));
    const power = powerSpectrum(frame);
    expect(power).toHaveLength(size / 2);
    for (const k of [0, 1, Math.floor(size / 8), size / 2 - 1]) {
      let re = 0;
      let im = 0;
      for (let i = 0; i < size; i++) {
        re += frame[i] * Math.cos((2 * Math.PI * k * i) / size);
        im -= frame[i] * Math.sin((2 * Math.PI * k * i) / size);
      }
      expect(power[k]).toBeCloseTo(re * re + im * im, 2);
    }
  });

  it('refuses a frame that is not a power of two', () => {
    expect(() => powerSpectrum(new Float32Array(100))).toThrow(RangeError);
  });
});

describe('bandProfile', () => {
  const sine = (freq: number, sr: number, length: number) => Float32Array.from({ length }, (_, i) => Math.sin((2 * Math.PI * freq * i) / sr));

  it.each<[number, BandName]>([
    [60, 'sub'],
    [300, 'body'],
    [2000, 'crack'],
    [10000, 'air'],
  ])('puts a %d Hz tone in %s at the Hann amplitude', (freq, band) => {
    for (const sr of [44100, 48000]) {
      const profile = bandProfile(sine(freq, sr, sr), sr, 1000);
      // A unit sine through a Hann window: √(3/32)·N of amplitude over its main lobe.
      expect(profile[band] / (Math.sqrt(3 / 32) * spectrumSize)).toBeCloseTo(1, 1);
      for (const other of Object.keys(profile) as BandName[]) {
        if (other !== band) expect(profile[other]).toBeLessThan(0.05 * profile[band]);
      }
    }
  });

  it('starts 2 ms after the hit', () => {
    const sr = 44100;
    const mono = new Float32Array(8000);
    mono.set(sine(300, sr, 2048), 1088);
    const profile = bandProfile(mono, sr, 1000);
    expect(profile.body).toBeCloseTo(bandProfile(sine(300, sr, 2048), sr, -88).body, 6);
  });

  it('moves the frame back to end with the buffer', () => {
    const mono = Float32Array.from({ length: 6000 }, (_, i) => Math.sin(i * 0.05) * (i / 6000));
    expect(bandProfile(mono, 44100, 5990)).toEqual(bandProfile(mono, 44100, 6000 - 2048 - 88));
  });

  it('measures a short buffer from its first sample, padded with zeros', () => {
    const short = Float32Array.from({ length: 1000 }, (_, i) => Math.sin(i * 0.3));
    const padded = new Float32Array(2048);
    padded.set(short);
    expect(bandProfile(short, 48000, 500)).toEqual(bandProfile(padded, 48000, 0));
  });
});
