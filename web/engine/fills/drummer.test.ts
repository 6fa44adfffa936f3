import { drummerStyles } from './drummer';
import { build, expectedHit, findStyle, kit, kitBar, singleSliceBar, slice } from '../../test/fixtures/fills/fillBars';

const style = (id: string) => findStyle(drummerStyles, id);
const { L0, L1, M0, M1, M2, H0, H1 } = kit;

describe('Drummer page hit lists at 120 BPM', () => {
  const b = 0.5;
  const capped = (d: number) => ({ dur: Math.min(0.3, d) });

  it('eighthpoly: accents at backbeat weight with grace notes, ghosts between, a 16th run on beat four', () => {
    const ghost = (t: number) => 0.14 + (0.1 * t) / 2;
    expect(build(style('eighthpoly'), kitBar(), 120)).toEqual([
      expectedHit(0, M1, 0.45, { rate: 1.05, voice: 'mid', vel: 57 }),
      expectedHit(0, M0, 1, { voice: 'mid', vel: 127 }),
      expectedHit(0.25, L0, 1.25 * ghost(0.25), { voice: 'low' }),
      expectedHit(0.5, M2, 0.85 * ghost(0.5), { voice: 'mid' }),
      expectedHit(0.75 - 0.018, M2, 0.9, { rate: 1.05, voice: 'mid', vel: 114 }),
      expectedHit(0.75, M1, 2, { voice: 'mid', vel: 127 }),
      expectedHit(1, M2, 0.85 * ghost(1), { voice: 'mid' }),
      expectedHit(1.25, L0, 1.25 * ghost(1.25), { voice: 'low' }),
      expectedHit(1.5 - 0.018, M1, 0.45, { ...capped(0.175), rate: 1.05, voice: 'mid' }),
      expectedHit(1.5, M0, 1, { ...capped(0.175), voice: 'mid' }),
      expectedHit(1.625, M1, 2, { ...capped(0.175), voice: 'mid' }),
      expectedHit(1.75, M0, 1, { ...capped(0.175), voice: 'mid' }),
      expectedHit(1.875, M1, 2, { ...capped(0.175), voice: 'mid' }),
    ]);
  });

  it('polyrhythm: eight accents on 3-against-4 and the last four 16ths, ghosts on the rest', () => {
    const accents: [number, typeof M0, typeof M0, number, number][] = [
      // step, accent slice, grace slice, gain, cap
      [0, M0, M1, 1, 0.4125],
      [3, M1, M2, 2, 0.4125],
      [6, M0, M1, 1, 0.4125],
      [9, M1, M2, 2, 0.4125],
      [12, M0, M1, 1, 0.1375],
      [13, M1, M2, 2, 0.1375],
      [14, M0, M1, 1, 0.1375],
      [15, M1, M2, 2, 0.1375],
    ];
    const expected = [];
    for (let m = 0; m < 16; m++) {
      const accent = accents.find(([step]) => step === m);
      const t = m * 0.125;
      if (accent) {
        const [, main, grace, g, cap] = accent;
        expected.push(expectedHit(Math.max(0, t - 0.018), grace, 0.45 * g, { ...capped(cap), rate: 1.05, voice: 'mid' }));
        expected.push(expectedHit(t, main, g, { ...capped(cap), voice: 'mid' }));
      } else if (m % 2 === 1) {
        expected.push(expectedHit(t, L0, 1.25 * (0.14 + (0.1 * m) / 15), { voice: 'low' }));
      } else {
        expected.push(expectedHit(t, M2, 0.85 * (0.14 + (0.1 * m) / 15), { voice: 'mid' }));
      }
    }
    expect(build(style('polyrhythm'), kitBar(), 120)).toEqual(expected);
  });

  it('crash: accelerating snares on 32nds, the first slowed, then a low hat a 16th before the end', () => {
    const steps = [0, 4, 8, 10, 12, 13, 14];
    const snares = [M0, M1, M2, M0, M1, M2, M0];
    const gains = [1, 0.45, 0.54, 0.63, 0.72, 0.81, 0.9];
    expect(build(style('crash'), kitBar(), 120)).toEqual([
      ...steps.map((step, f) => expectedHit((step * b) / 8, snares[f], gains[f], { rate: f === 0 ? 0.94 : 1, voice: 'mid' })),
      expectedHit(0.875, H0, 1, { rate: 0.82, voice: 'high', vel: 127 }),
    ]);
  });

  it('linear: rotates kick, snare and hat, alternating the first two of each pool', () => {
    const order = [L0, M1, H0, M1, L0, M1, H0, H1];
    expect(build(style('linear'), kitBar(), 120)).toEqual(
      order.map((s, i) => expectedHit(i * 0.125, s, i % 4 === 0 ? 1 : 0.55, { vel: i % 4 === 0 ? 127 : 70 })),
    );
  });

  it('gospel: holes in the 32nds, entries alternating within each pool', () => {
    const steps = [0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13];
    const order = [M0, M1, L0, H1, M0, L1, M0, H1, M0, L1, M0, M1];
    expect(build(style('gospel'), kitBar(), 120)).toEqual(
      steps.map((step, o) => expectedHit((step * b) / 8, order[o], o % 4 === 0 ? 1 : 0.6)),
    );
  });

  it('flam and teenspirit put their first grace note on time 0 with its stroke', () => {
    for (const id of ['flam', 'teenspirit']) {
      const [grace, main] = build(style(id), kitBar(), 120);
      expect([grace.at, main.at]).toEqual([0, 0]);
      expect([grace.slice, main.slice]).toEqual([M1, M0]);
    }
  });
});

describe('Drummer page pool fallbacks', () => {
  const noHats = [slice(0, 'low', 100), slice(0.5, 'mid', 120), slice(1, 'low', 127), slice(1.5, 'mid', 90)];
  const noKicks = [slice(0, 'high', 80), slice(0.5, 'mid', 127), slice(1, 'high', 110)];

  it('trap without hats plays the loudest slices of the bar in their own voices', () => {
    const hits = build(style('trap'), noHats, 120);
    expect(hits.slice(0, 5).map((h) => [h.slice.start, h.voice])).toEqual([
      [1, 'low'],
      [0.5, 'mid'],
      [1, 'low'],
      [0.5, 'mid'],
      [0, 'low'],
    ]);
  });

  it('named voices stay on their hits when their pool falls back', () => {
    const kicks = build(style('teenspirit'), noKicks, 120).slice(8);
    expect(kicks.every((h) => h.slice.start === 0.5 && h.voice === 'low')).toBe(true);
    const ghosts = build(style('polyrhythm'), noKicks, 120).filter((h) => h.voice === 'low');
    expect(ghosts).toHaveLength(4);
    expect(ghosts.every((h) => h.slice.start === 0.5)).toBe(true);
  });

  it('linear on a bar of one slice plays that slice at every position', () => {
    const [only] = singleSliceBar();
    const hits = build(style('linear'), [only], 97.3);
    expect(hits.every((h) => h.slice === only && h.voice === 'mid')).toBe(true);
  });

  it('accents lift a quiet snare to the backbeat and turn a loud one down', () => {
    const bar = [slice(0, 'mid', 127, 0.2), slice(1, 'mid', 100, 0.5)];
    const hits = build(style('eighthpoly'), bar, 120);
    const accents = hits.filter((h) => h.gain > 0.5 && h.rate === 1 && h.voice === 'mid');
    expect(accents.map((h) => [h.slice.start, h.gain, h.vel])).toEqual([
      [0, 2.5, 127],
      [1, 1, 127],
      [0, 2.5, 127],
      [1, 1, 127],
      [0, 2.5, 127],
      [1, 1, 127],
    ]);
  });
});
