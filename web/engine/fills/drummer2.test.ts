import { drummer2Styles } from './drummer2';
import { build, findStyle, kit, kitBar, kitName, nearAll as near, singleSliceBar } from '../../test/fixtures/fills/fillBars';
import type { FillHit, Slice } from '../types';

const style = (id: string) => findStyle(drummer2Styles, id);

/** The kit at 120 BPM: beat 0.5 s. */
const b = 0.5;

/** A hit as [at in beats, kit slice, gain, rate, voice]. */
type Row = [number, string, number, number, string];
const row = (h: FillHit): Row => [h.at / b, kitName.get(h.slice.start) ?? '?', h.gain, h.rate, h.voice];
const kitRows = (id: string) => build(style(id), kitBar(), 120).map(row);

describe('Drummer II styles', () => {
  it('linear16 rotates kick, snare and hat through groups of 3, 4, 5 and 4', () => {
    const groups: Row[] = [];
    let step = 0;
    for (const size of [3, 4, 5, 4]) {
      const voices = ['low', 'mid', 'high', 'mid', 'high'];
      const picks = ['L0', 'M1', 'H2', 'M0', 'H1'];
      for (let a = 0; a < size; a++, step++) {
        groups.push([step / 4, picks[a], a === 0 ? 0.95 : 0.5, 1, voices[a]]);
      }
    }
    expect(kitRows('linear16')).toEqual(near(groups));
  });

  it('secondline plays kicks, snare pickups into 2 and 4, then ghosts', () => {
    expect(kitRows('secondline')).toEqual(
      near([
        [0, 'L0', 0.95, 1, 'low'],
        [1.5, 'L1', 0.95, 1, 'low'],
        [2.5, 'L0', 0.95, 1, 'low'],
        [0.625, 'M0', 0.2, 1, 'mid'],
        [0.75, 'M1', 0.28, 1, 'mid'],
        [0.875, 'M2', 0.36, 1, 'mid'],
        [1, 'M0', 1, 1, 'mid'],
        [2.625, 'M0', 0.2, 1, 'mid'],
        [2.75, 'M1', 0.28, 1, 'mid'],
        [2.875, 'M2', 0.36, 1, 'mid'],
        [3, 'M1', 1, 1, 'mid'],
        [0.75, 'M1', 0.22, 1, 'mid'],
        [1.75, 'M2', 0.22, 1, 'mid'],
        [2.25, 'M0', 0.22, 1, 'mid'],
        [3.5, 'M1', 0.22, 1, 'mid'],
      ]),
    );
  });

  it('fivepoly lifts its accents to the backbeat and caps them to the next accent', () => {
    const hits = build(style('fivepoly'), kitBar(), 120);
    const expected: Row[] = [];
    for (let h = 0; h < 16; h++) {
      if (h % 5 === 0) expected.push([h / 4, h % 2 ? 'M1' : 'M0', h % 2 ? 2 : 1, 1, 'mid']);
      else expected.push([h / 4, h % 2 ? 'L0' : 'M2', 0.13 + (0.09 * h) / 16, 1, h % 2 ? 'low' : 'mid']);
    }
    expect(hits.map(row)).toEqual(near(expected));
    // M1 peaks at half the backbeat: gain 2, full velocity; the last accent only has one 16th left.
    expect(hits[5].vel).toBe(127);
    expect(hits[15].slice.dur).toBeCloseTo((b / 4) * 1.1, 12);
    expect(hits[0].slice.dur).toBe(0.3);
  });

  it('buzz swells 32 strokes and their bounces, then accents the last 32nd', () => {
    const hits = build(style('buzz'), kitBar(), 120);
    const d = b / 8;
    const first = 0.1 + 0.5 / (31 * 31);
    expect(hits.slice(0, 4).map(row)).toEqual(
      near([
        [0, 'M0', 0.1, 1, 'mid'],
        [0.42 / 8, 'M0', 0.055, 1.07, 'mid'],
        [1 / 8, 'M1', first, 1.03, 'mid'],
        [1.42 / 8, 'M1', 0.55 * first, 1.07, 'mid'],
      ]),
    );
    const strokes = hits.filter((_, i) => i < 64 && i % 2 === 0);
    expect(strokes.map((h) => h.at / d)).toEqual(near(Array.from({ length: 32 }, (_, l) => l)));
    expect(strokes.map((h) => kitName.get(h.slice.start))).toEqual(Array.from({ length: 32 }, (_, l) => ['M0', 'M1', 'M2'][l % 3]));
    expect(strokes.every((h) => h.slice.dur === 1.6 * d)).toBe(true);
    expect(strokes[31].gain).toBeCloseTo(0.6, 12);
    strokes.slice(1).forEach((h, i) => expect(h.gain).toBeGreaterThan(strokes[i].gain));
    // The closing accent lands on the last stroke, from the uncapped loudest snare.
    expect(row(hits[64])).toEqual(near([31 / 8, 'M0', 1, 1, 'mid']));
    expect(hits[64].at).toBe(hits[62].at);
    expect(hits[64].slice).toBe(kit.M0);
  });

  it('ruff and flamtap grace notes never sound before the window', () => {
    const inSeconds = (h: FillHit) => [h.at, kitName.get(h.slice.start), h.gain, h.rate];
    const ruff = build(style('ruff'), kitBar(), 120).slice(0, 6).map(inSeconds);
    const a1 = 0.55 + 0.15;
    expect(ruff).toEqual(
      near([
        [0, 'M1', 0.22 * 0.55, 1.08],
        [0, 'M2', 0.28 * 0.55, 1.06],
        [0, 'M0', 0.55, 1],
        [0.25 - 0.028, 'M2', 0.22 * a1, 1.08],
        [0.25 - 0.014, 'M0', 0.28 * a1, 1.06],
        [0.25, 'M1', a1, 1],
      ]),
    );
    const flam = build(style('flamtap'), kitBar(), 120).slice(0, 6).map(inSeconds);
    const l1 = 0.5 + 0.5 / 7;
    expect(flam).toEqual(
      near([
        [0, 'M1', 0.18, 1.06],
        [0, 'M0', 0.5, 1],
        [0.125, 'M0', 0.2, 1],
        [0.25 - 0.019, 'M2', 0.36 * l1, 1.06],
        [0.25, 'M1', l1, 1],
        [0.375, 'M1', 0.4 * l1, 1],
      ]),
    );
  });

  it('septuplet swells to the one without passing gain 1, hats on the fourth note', () => {
    expect(kitRows('septuplet')).toEqual(
      near(
        Array.from({ length: 14 }, (_, o): Row => {
          const a = o / 13;
          const hat = o === 3 || o === 10;
          const gain = Math.min(1, (o % 7 === 0 ? 0.9 : 0.4) + 0.3 * a);
          return [o / 7, hat ? ['H0', 'H1'][o % 2] : ['M0', 'M1', 'M2'][o % 3], gain, 1 - 0.18 * a, hat ? 'high' : 'mid'];
        }),
      ),
    );
    expect(build(style('septuplet'), kitBar(), 120)[7].gain).toBe(1);
  });

  it('modulation plays dotted 8ths with a hat between, then snaps back on the last two 16ths', () => {
    expect(kitRows('modulation')).toEqual(
      near([
        [0, 'L0', 0.9, 1, 'low'],
        [0.375, 'H0', 0.3, 1, 'high'],
        [0.75, 'M0', 1, 1, 'mid'],
        [1.125, 'H1', 0.3, 1, 'high'],
        [1.5, 'L0', 0.9, 1, 'low'],
        [1.875, 'H2', 0.3, 1, 'high'],
        [2.25, 'M0', 1, 1, 'mid'],
        [2.625, 'H0', 0.3, 1, 'high'],
        [3, 'L0', 0.9, 1, 'low'],
        [3.375, 'H1', 0.3, 1, 'high'],
        [3.5, 'M1', 0.6, 1, 'mid'],
        [3.75, 'M2', 0.85, 1, 'mid'],
      ]),
    );
  });

  const hand = (k: number) => ['M0', 'M1'][k];
  it.each<[string, Row[]]>([
    [
      'fivestroke',
      [0, 1].flatMap((o): Row[] => [
        ...[0, 0, 1, 1].map((k, f): Row => [o + f / 8, hand(k), 0.32, k ? 1.04 : 1, 'mid']),
        [o + 0.5, hand(o), 1, 1, 'mid'],
      ]),
    ],
    [
      'sixstroke',
      [0, 1].flatMap((o) => [0, 1, 1, 0, 0, 1].map((k, l): Row => [o + l / 6, hand(k), l === 0 || l === 5 ? 1 : 0.3, k ? 1.05 : 1, 'mid'])),
    ],
    ['invdiddle', [0, 1, 1, 0, 1, 0, 0, 1].map((k, i): Row => [i / 4, hand(k), [0, 3, 4, 7].includes(i) ? 0.95 : 0.42, k ? 1.05 : 1, 'mid'])],
    [
      'quintuplet',
      Array.from({ length: 10 }, (_, r): Row => [r / 5, ['M0', 'M1', 'M2'][r % 3], r % 5 === 0 ? 1 : 0.5, 1 - (0.26 * r) / 9, 'mid']),
    ],
    [
      'linear32',
      Array.from({ length: 16 }, (_, r): Row => [
        r / 8,
        ['L0', 'M1', 'H0', 'L1', 'M0', 'H1'][r % 6],
        0.4 + (0.55 * r) / 15,
        1,
        ['low', 'mid', 'high'][r % 3],
      ]),
    ],
    [
      'blast',
      Array.from({ length: 16 }, (_, l): Row[] =>
        l % 2
          ? [
              [l / 8, 'M0', 0.92, 1, 'mid'],
              [l / 8, 'H0', 0.5, 1, 'high'],
            ]
          : [[l / 8, 'L0', 0.95, 1, 'low']],
      ).flat(),
    ],
    [
      'onedrop',
      [
        [0, 'H0', 0.3, 1, 'high'],
        [0.5, 'H1', 0.24, 1, 'high'],
        [1, 'L0', 1, 1, 'low'],
        [1, 'M0', 1, 1, 'mid'],
        [1.5, 'H0', 0.28, 1, 'high'],
        [1.75, 'M1', 0.3, 1, 'mid'],
      ],
    ],
    [
      'samba',
      [
        [1, 'L0', 1, 0.94, 'low'],
        [3, 'L1', 1, 0.94, 'low'],
        [0, 'L1', 0.45, 1, 'low'],
        [2, 'L0', 0.45, 1, 'low'],
        ...[0, 3, 4, 6, 7, 10, 11, 14].map((step, l): Row => [step / 4, ['H0', 'H1', 'H2'][l % 3], step % 4 === 0 ? 0.8 : 0.5, 1, 'high']),
      ],
    ],
    [
      'jungle',
      [
        [0, 'L0', 1, 1, 'low'],
        [1, 'M1', 1, 1, 'mid'],
        [1.625, 'L0', 0.85, 1, 'low'],
        [1.75, 'L1', 0.7, 1, 'low'],
        [2.75, 'M0', 0.95, 1, 'mid'],
        [3.5, 'M1', 0.6, 1, 'mid'],
        ...[0, 2, 4, 6, 8, 10, 12, 14].map((f): Row => [f / 4 + 1 / 8, ['H0', 'H1', 'H2'][f % 3], 0.22, 1, 'high']),
      ],
    ],
  ])('%s plays its pattern from the kit', (id, expected) => {
    expect(kitRows(id)).toEqual(near(expected));
  });

  it('train buzzes every off-backbeat 16th and lays kicks on both beats', () => {
    expect(kitRows('train')).toEqual(
      near([
        [0, 'M0', 0.26, 1, 'mid'],
        [0.1125, 'M1', 0.16, 1, 'mid'],
        [0.25, 'M1', 0.26, 1, 'mid'],
        [0.3625, 'M2', 0.16, 1, 'mid'],
        [0.5, 'M2', 1, 1, 'mid'],
        [0.75, 'M0', 0.26, 1, 'mid'],
        [0.8625, 'M1', 0.16, 1, 'mid'],
        [1, 'M1', 0.26, 1, 'mid'],
        [1.1125, 'M2', 0.16, 1, 'mid'],
        [1.25, 'M2', 0.26, 1, 'mid'],
        [1.3625, 'M0', 0.16, 1, 'mid'],
        [1.5, 'M0', 1, 1, 'mid'],
        [1.75, 'M1', 0.26, 1, 'mid'],
        [1.8625, 'M2', 0.16, 1, 'mid'],
        [0, 'L0', 0.8, 1, 'low'],
        [1, 'L0', 0.8, 1, 'low'],
      ]),
    );
  });

  describe('pool fallbacks', () => {
    const bars: Record<string, Slice[]> = {
      'without kicks': kitBar().filter((s) => s.voice !== 'low'),
      'without snares': kitBar().filter((s) => s.voice !== 'mid'),
      'of one snare': singleSliceBar(),
    };
    const loudestOnly = bars['of one snare'][0];

    it.each<[string, string, number, Slice, string]>([
      // Kicks fall back to the loudest slice of the bar but keep the kick's voice.
      ['blast', 'without kicks', 0, kit.M0, 'low'],
      ['blast', 'without kicks', 3, kit.M0, 'low'],
      ['secondline', 'without kicks', 1, kit.M1, 'low'],
      ['onedrop', 'without kicks', 2, kit.M0, 'low'],
      // The linear patterns voice each hit as the limb asked for.
      ['linear16', 'of one snare', 0, loudestOnly, 'low'],
      ['linear16', 'of one snare', 2, loudestOnly, 'high'],
      ['linear32', 'of one snare', 2, loudestOnly, 'high'],
      // Rudiments keep the slice's own voice: a bar without snares plays its kick as a kick.
      ['fivestroke', 'without snares', 4, kit.L0, 'low'],
      ['fivestroke', 'without snares', 2, kit.L1, 'low'],
      ['buzz', 'without snares', 0, { ...kit.L0, dur: 1.6 * (b / 8) }, 'low'],
    ])('%s on a bar %s: hit %i', (id, bar, index, expected, voice) => {
      const hit = build(style(id), bars[bar], 120)[index];
      expect(hit.slice).toEqual({ ...expected, dur: expect.closeTo(expected.dur, 12) });
      expect(hit.voice).toBe(voice);
    });
  });
});
