import { makeFillContext } from './context';
import { producer2Styles } from './producer2';
import { build, findStyle, kit, kitBar, kitName, nearAll as near } from '../../test/fixtures/fills/fillBars';
import type { FillHit, Slice } from '../types';

const style = (id: string) => findStyle(producer2Styles, id);

/** The kit at 120 BPM: beat 0.5 s, a 2-beat window opening 1 s into the bar. */
const b = 0.5;
const kitHits = (id: string) => build(style(id), kitBar(), 120);

/** A raw-cut hit as [at, cut start, cut length] in beats, then gain and reverse. */
type CutRow = [number, number, number, number, boolean];
const cutRow = (h: FillHit): CutRow => [h.at / b, h.slice.start / b, h.slice.dur / b, h.gain, h.reverse];

/** A hit of a detected slice as [at in beats, kit slice, length in seconds, gain, rate, voice]. */
type HitRow = [number, string, number, number, number, string];
const hitRow = (h: FillHit): HitRow => [h.at / b, kitName.get(h.slice.start) ?? '?', h.slice.dur, h.gain, h.rate, h.voice];

describe('Producer II styles', () => {
  it('staircase climbs three 16ths forward and one back', () => {
    const sources = [0, 1, 2, 1, 4, 5, 6, 5, 8, 9, 10, 9, 12, 13, 14, 13];
    expect(kitHits('staircase').map(cutRow)).toEqual(near(sources.map((src, l) => [l / 4, src / 4, 0.98 / 4, l % 4 === 3 ? 0.78 : 1, false])));
  });

  it('cutback advances two 16ths and jumps back two', () => {
    const sources = [0, 1, 0, 1, 4, 5, 4, 5];
    expect(kitHits('cutback').map(cutRow)).toEqual(near(sources.map((src, a) => [a / 4, 2 + src / 4, 0.98 / 4, a % 4 < 2 ? 1 : 0.78, false])));
  });

  it('swingchop cuts straight 16ths and plays every second one two thirds into its pair', () => {
    expect(kitHits('swingchop').map(cutRow)).toEqual(
      near(
        Array.from({ length: 8 }, (_, a): CutRow => {
          const odd = a % 2 === 1;
          return [Math.floor(a / 2) / 2 + (odd ? 1 / 3 : 0), 2 + a / 4, 0.3, odd ? 0.7 : 0.95, false];
        }),
      ),
    );
  });

  it.each<[string, CutRow[]]>([
    ['pingpong', Array.from({ length: 8 }, (_, a): CutRow => [a / 4, 2 + a / 4, 0.98 / 4, a % 2 ? 0.85 : 1, a % 2 === 1])],
    ['euclid', [0, 2, 4, 7, 9, 11, 14].map((s, o): CutRow => [s / 4, s / 4, 0.4, o % 3 === 0 ? 1 : 0.75, false])],
    ['pump', Array.from({ length: 16 }, (_, l): CutRow => [l / 4, l / 4, 1.15 / 4, [0.28, 0.55, 0.8, 1][l % 4], false])],
    ['stammer', Array.from({ length: 8 }, (_, l): CutRow => [l / 4, 2, 0.35, [0, 3, 6].includes(l) ? 1 : 0.4, false])],
    [
      'halfdouble',
      [
        [0, 0, 1, 1, false],
        [2, 0, 4, 0.85, false],
      ],
    ],
    [
      'strobe',
      [0, 0.5, 0.89, 1.1942, 1.431476, 1.616551, 1.76091, 1.87351, 1.961338].map((at, k): CutRow => [
        at,
        2 + at,
        0.5 * 0.78 ** k * 0.5,
        1,
        false,
      ]),
    ],
  ])('%s cuts the window as written', (id, expected) => {
    expect(kitHits(id).map(cutRow)).toEqual(near(expected));
  });

  it('halfdouble plays the first beat at half speed, then the window at double', () => {
    expect(kitHits('halfdouble').map((h) => h.rate)).toEqual([0.5, 2]);
  });

  it('truncate shortens its chops linearly to a tenth of a 16th, never below 6 ms', () => {
    const lengths = (bpm: number) => build(style('truncate'), kitBar(), bpm).map((h) => h.slice.dur);
    const d = b / 4;
    expect(lengths(120)).toEqual(near(Array.from({ length: 8 }, (_, a) => d * (1 - (0.9 * a) / 7))));
    // At 300 BPM a tenth of a 16th is 5 ms.
    expect(lengths(300).slice(-2)).toEqual(near([0.05 * (1 - (0.9 * 6) / 7), 0.006]));
  });

  it('wobble flutters the rate over two cycles, ramping each chop', () => {
    const hits = kitHits('wobble');
    expect(hits.map((h) => [h.at / b, h.slice.start / b, h.slice.dur / b])).toEqual(
      near(Array.from({ length: 16 }, (_, a) => [a / 8, 2 + a / 8, 1.4 / 8])),
    );
    expect(hits.map((h) => [h.rate, h.rateEnd, h.gain])).toEqual(
      near(
        Array.from({ length: 16 }, (_, a) => {
          const p = (Math.PI * a) / 4;
          return [1 + 0.07 * Math.sin(p), 1 + 0.07 * Math.sin(p + 0.9), 0.85];
        }),
      ),
    );
    expect([hits[2].rate, hits[6].rate]).toEqual(near([1.07, 0.93]));
  });

  it('noterepeat holds the loudest slice at 2, 4, 6 and 8 per beat', () => {
    const expected: HitRow[] = [];
    [2, 4, 6, 8].forEach((n, o) => {
      for (let l = 0; l < n; l++) expected.push([o + l / n, 'M0', 0.95 * (b / n), l === 0 ? 0.95 : 0.6 + 0.08 * o, 1, 'mid']);
    });
    expect(kitHits('noterepeat').map(hitRow)).toEqual(near(expected));
  });

  it('chromatic walks the loudest slice up a semitone every 16th', () => {
    expect(kitHits('chromatic').map(hitRow)).toEqual(
      near(Array.from({ length: 8 }, (_, o): HitRow => [o / 4, 'M0', 1.1 * (b / 4), o % 4 === 0 ? 1 : 0.72, 2 ** (o / 12), 'mid'])),
    );
    expect(kitHits('chromatic')[7].rate).toBeCloseTo(1.4983, 4);
  });

  it('octave flips up an octave every other 16th and ends on a short high hit', () => {
    const d = b / 4;
    expect(kitHits('octave').map(hitRow)).toEqual(
      near([
        ...Array.from({ length: 8 }, (_, a): HitRow => [a / 4, 'M0', 1.1 * d, a % 2 ? 0.6 : 1, a % 2 ? 2 : 1, 'mid']),
        [1.875, 'M0', d, 0.8, 2, 'mid'],
      ]),
    );
  });

  it('nosedive closes its retriggers up while the rate falls to about three quarters', () => {
    const times = [0, 0.5, 0.86, 1.1192, 1.305824, 1.440193, 1.536939, 1.606596, 1.669096, 1.731596, 1.794096, 1.856596];
    const gapsInBeats = [0.5, 0.36, 0.2592, 0.186624, 0.13436928, 0.0967458816, 0.069657034752, 0.0625, 0.0625, 0.0625, 0.0625, 0.0625];
    const hits = kitHits('nosedive');
    expect(hits.map(hitRow)).toEqual(
      near(times.map((t, l): HitRow => [t, 'M0', Math.min(0.3, 1.2 * gapsInBeats[l] * b), 0.65 + (0.35 * l) / 11, 1 - t / 4, 'mid'])),
    );
  });

  it('snarerush accelerates 34 snares to a floor of 24 per beat, each at most 0.2 s long', () => {
    const hits = kitHits('snarerush');
    expect(hits).toHaveLength(34);
    expect(hits.slice(0, 4).map(hitRow)).toEqual(
      near([
        [0, 'M0', 0.2, 0.35, 1, 'mid'],
        [0.5, 'M1', 0.2, 0.35 + 0.65 / 8, 1 + 0.1 / 8, 'mid'],
        [0.93, 'M2', 0.2, 0.35 + (0.65 * 0.93) / 4, 1 + (0.1 * 0.93) / 4, 'mid'],
        [1.2998, 'M0', 0.2, 0.35 + (0.65 * 1.2998) / 4, 1 + (0.1 * 1.2998) / 4, 'mid'],
      ]),
    );
    const last = hits[33];
    expect(kitName.get(last.slice.start)).toBe('M0');
    expect(last.at / b).toBeCloseTo(3.963106, 5);
    expect(last.slice.dur).toBeCloseTo((1.3 * b) / 24, 12);
    expect(last.gain).toBeCloseTo(0.35 + (0.65 * 3.963106) / 4, 5);
    expect((last.at - hits[32].at) / b).toBeCloseTo(1 / 24, 12);
    // A slower bar stretches the gaps, but the length cap holds.
    const slow = build(style('snarerush'), kitBar(), 80);
    expect(slow).toHaveLength(34);
    expect(slow[0].slice.dur).toBe(0.2);
  });

  it('bounce slows a 32nd flurry down to nothing', () => {
    const times = [
      0, 0.041667, 0.095, 0.163267, 0.250648, 0.362496, 0.505662, 0.688914, 0.923476, 1.223716, 1.608023, 2.099936, 2.729585, 3.535536,
    ];
    const hits = kitHits('bounce');
    expect(hits.map((h) => [h.at / b, kitName.get(h.slice.start), h.voice])).toEqual(
      near(times.map((t, l) => [t, ['M0', 'M1', 'M2'][l % 3], 'mid'])),
    );
    hits.forEach((h, l) => {
      const t = times[l];
      expect(h.slice.dur).toBeCloseTo(Math.min(0.25, (1.4 * b * 1.28 ** l) / 24), 9);
      expect(h.gain).toBeCloseTo(Math.max(0.18, 1 - (0.9 * t) / 4), 5);
      expect(h.rate).toBeCloseTo(1 + 0.12 * (1 - t / 4), 5);
    });
    // Long gaps near the end would make long hits; the cap keeps them at 0.25 s.
    expect(hits[13].slice.dur).toBe(0.25);
  });

  it('strobe stops once the gate would close within 10 ms', () => {
    // A 2-beat window of 0.05 s beats: gaps 25, 19.5, 15.2 and 11.9 ms, then 9.3 ms ends it.
    const ctx = makeFillContext(kitBar(), 1200, 2, 0.2);
    expect(
      style('strobe')
        .build(ctx)
        .map((h) => h.at),
    ).toEqual(near([0, 0.025, 0.0445, 0.05971]));
  });

  it('fifths stacks a fifth on every hit and an octave on the last two', () => {
    const hits = kitHits('fifths');
    const picks = ['L0', 'M1', 'M2', 'M0', 'L1', 'M2', 'M0', 'M1'];
    const expected: HitRow[] = [];
    picks.forEach((name, o) => {
      const l = 0.5 + (0.5 * o) / 7;
      const voice = o % 4 === 0 ? 'low' : 'mid';
      expected.push([o / 2, name, 0.3, l, 1, voice], [o / 2, name, 0.3, 0.45 * l, 1.5, voice]);
      if (o >= 6) expected.push([o / 2, name, 0.3, 0.3 * l, 2, 'high']);
    });
    expect(hits.map(hitRow)).toEqual(near(expected));
  });

  describe('pool fallbacks', () => {
    const bars: Record<string, Slice[]> = {
      'without kicks': kitBar().filter((s) => s.voice !== 'low'),
      'without snares': kitBar().filter((s) => s.voice !== 'mid'),
    };

    it.each<[string, string, number, Slice, string]>([
      // Voices set by the rule hold even when the pool fell back to the whole bar.
      ['fifths', 'without kicks', 0, kit.M0, 'low'],
      ['fifths', 'without kicks', 8, kit.M1, 'low'],
      ['snarerush', 'without snares', 0, { ...kit.L0, dur: 0.2 }, 'mid'],
      ['bounce', 'without snares', 1, { ...kit.L1, dur: (1.4 * b * 1.28) / 24 }, 'mid'],
      // The loudest slice of the bar carries its own voice.
      ['noterepeat', 'without snares', 0, { ...kit.L0, dur: 0.95 * (b / 2) }, 'low'],
      ['nosedive', 'without snares', 0, kit.L0, 'low'],
    ])('%s on a bar %s: hit %i', (id, bar, index, expected, voice) => {
      const hit = build(style(id), bars[bar], 120)[index];
      expect(hit.slice).toEqual({ ...expected, dur: expect.closeTo(expected.dur, 12) });
      expect(hit.voice).toBe(voice);
    });
  });
});
