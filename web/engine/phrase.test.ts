import { FillCatalog } from './fills/catalog';
import { makeHit, rawSlice } from './fills/slices';
import { monoBuffer, onset } from '../test/fixtures/fills/fillBars';
import { barUnit, buildPhrase, playableEnd } from './phrase';
import type { FillBeats, FillContext, FillHit, FillStyle } from './types';

const rate = 1000;
const silence = (seconds: number) => monoBuffer(new Float32Array(Math.round(seconds * rate)), rate);

function stubStyle(beats: FillBeats, build: (ctx: FillContext) => FillHit[]): FillStyle {
  return { id: 'stub', family: 'studio-drummer', color: '#000000', label: 'Stub', blurb: 'Stub', beats, build };
}

describe('barUnit', () => {
  it.each([
    ['2.4 bars', 4.8, 2, true],
    ['1.5 bars', 3, 2, true],
    ['0.4 bar', 0.8, 1, false],
    ['one bar', 2, 1, false],
  ])('%s of audio at 120 BPM makes a one-bar unit', (_, duration, sourceBars, truncated) => {
    expect(barUnit(duration, 120)).toEqual({ bars: 1, unitSec: 2, sourceBars, truncated });
  });

  it.each([0, -120, Number.NaN, Number.POSITIVE_INFINITY])('refuses the tempo %f', (bpm) => {
    expect(() => barUnit(2, bpm)).toThrow(RangeError);
  });
});

describe('playableEnd', () => {
  it.each([
    ['the first early downbeat', [0.5, 1.98, 1.99], 1.979],
    ['an onset exactly 35 ms early', [2 - 0.035], 2],
    ['an onset exactly at the end', [2], 2],
    ['no onsets', [], 2],
  ])('stops the plain bar before %s', (_, times, end) => {
    expect(
      playableEnd(
        times.map((time) => ({ time })),
        2,
      ),
    ).toBeCloseTo(end, 12);
  });

  it('never goes below zero', () => {
    expect(playableEnd([{ time: 0.0005 }], 0.03)).toBe(0);
  });
});

describe('buildPhrase', () => {
  const analysis = {
    bpm: 120,
    onsets: [onset(0, 'low', 120, 0.9), onset(0.5, 'mid', 110, 0.4), onset(1.99, 'mid', 90), onset(2.5, 'mid')],
  };

  it('lays out a two-bar phrase at 120 BPM and hands the build its window', () => {
    const samples = new Float32Array(4 * rate);
    samples[510] = 0.6; // the snare's peak, read from the audio
    let seen: FillContext | undefined;
    const phrase = buildPhrase(
      analysis,
      stubStyle(2, (ctx) => {
        seen = ctx;
        return [];
      }),
      monoBuffer(samples, rate),
    );
    expect(phrase).toMatchObject({
      unitSec: 2,
      fillStart: 1,
      hits: [],
      repeats: 2,
      totalSec: 4,
      bars: 1,
      sourceBars: 2,
      truncated: true,
      unitPlayable: 1.989,
    });
    expect(seen?.beat).toBe(0.5);
    expect(seen?.span).toBe(1);
    expect(seen?.slices.map((s) => [s.start, s.amp])).toEqual([
      [0, 0.9],
      [0.5, expect.closeTo(0.6, 6)],
      [1.99, 0.5],
    ]);
    expect(seen?.backbeat).toBeCloseTo(0.6, 6);
  });

  it.each<[FillBeats, number]>([
    [1, 1.5],
    [4, 0],
  ])('opens a %i-beat window at %f s', (beats, fillStart) => {
    expect(
      buildPhrase(
        analysis,
        stubStyle(beats, () => []),
        silence(2),
      ).fillStart,
    ).toBe(fillStart);
  });

  it('keeps only the hits inside the window, in the order built', () => {
    const hit = (at: number) => makeHit(at, rawSlice(0, 0.1), 1);
    const phrase = buildPhrase(
      analysis,
      stubStyle(2, () => [hit(0.5), hit(1), hit(-0.01), hit(0), hit(0.999999)]),
      silence(2),
    );
    expect(phrase.hits.map((h) => h.at)).toEqual([0.5, 0, 0.999999]);
  });

  it('drops the hits that push shoves past the bar end', () => {
    const times = [0, 0.5, 1, 1.25, 1.4, 1.6];
    const push = FillCatalog.find((s) => s.id === 'push')!;
    const phrase = buildPhrase({ bpm: 120, onsets: times.map((t) => onset(t)) }, push, silence(2));
    expect(phrase.hits.map((h) => [h.at, h.slice.start])).toEqual([
      [0.125, 1],
      [0.375, 1.25],
    ]);
  });

  it('makes a phrase without hits, and without running the build, for a bar without slices', () => {
    const build = vi.fn(() => [makeHit(0, rawSlice(0, 0.1), 1)]);
    const phrase = buildPhrase({ bpm: 120, onsets: [onset(2), onset(2.5)] }, stubStyle(2, build), silence(4));
    expect(build).not.toHaveBeenCalled();
    expect(phrase).toMatchObject({ unitSec: 2, fillStart: 2, hits: [], totalSec: 4, unitPlayable: 2, sourceBars: 2 });
  });

  it('lets an error of the build reach the caller', () => {
    const broken = stubStyle(2, () => {
      throw new Error('broken build');
    });
    expect(() => buildPhrase(analysis, broken, silence(2))).toThrow('broken build');
  });

  it('builds every style of the catalogue into its window at 97.3 BPM', () => {
    const bar = 240 / 97.3;
    const onsets = [0, 0.13, 0.25, 0.38, 0.5, 0.62, 0.75, 0.88, 0.95].map((p, i) =>
      onset(p * bar, (['low', 'high', 'mid'] as const)[i % 3], 60 + i * 7, 0.2 + i * 0.05),
    );
    for (const style of FillCatalog) {
      const phrase = buildPhrase({ bpm: 97.3, onsets }, style, silence(bar));
      expect(phrase.fillStart).toBeCloseTo(bar - (style.beats * 60) / 97.3, 12);
      expect(phrase.hits.length).toBeGreaterThan(0);
      for (const hit of phrase.hits) expect(hit.at >= 0 && hit.at < phrase.unitSec - phrase.fillStart).toBe(true);
    }
  });
});
