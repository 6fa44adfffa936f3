import { producerStyles } from './producer';
import { rawSlice } from './slices';
import { build, expectedHit, findStyle, kit, kitBar, slice } from '../../test/fixtures/fills/fillBars';
import type { Slice } from '../types';

const style = (id: string) => findStyle(producerStyles, id);
const { M0 } = kit;

describe('Producer page hit lists at 120 BPM', () => {
  const b = 0.5;
  const at = (starts: number[], voice: Slice['voice'] = 'mid') => starts.map((s) => slice(s, voice));

  it.each([
    ['tapestop', expectedHit(0, rawSlice(1, 1.5), 1, { rate: 1, rateEnd: 0.05, voice: 'mid', vel: 100 })],
    ['riser', expectedHit(0, slice(0.2, 'low', 127), 0.9, { dur: 1.2, rate: 0.5, rateEnd: 2, voice: 'low', vel: 110 })],
    ['rewind', expectedHit(0, rawSlice(1, 1), 0.95, { rate: 0.7, rateEnd: 2.6, reverse: true, voice: 'mid', vel: 110 })],
    ['drag', expectedHit(0, rawSlice(1, 1), 1, { rate: 0.5, voice: 'mid', vel: 100 })],
  ])('%s is one hit at time 0', (id, hit) => {
    const bar = [slice(0.2, 'low', 127), slice(0.5, 'mid', 100), slice(1.2, 'high', 90)];
    expect(build(style(id), bar, 120)).toEqual([hit]);
  });

  it.each([
    ['the bar hits inside the window', [0, 0.5, 1, 1.5, 1.625, 1.75], [1.5, 1.625, 1.75], [0.125, 0.25, 0.375]],
    ['the last four hits when one falls inside', [0, 0.5, 1, 1.25, 1.4, 1.6], [1, 1.25, 1.4, 1.6], [0.125, 0.375, 0.525, 0.725]],
  ])('push moves %s a 16th late', (_, starts, moved, times) => {
    expect(build(style('push'), at(starts), 120)).toEqual(moved.map((s, i) => expectedHit(times[i], slice(s, 'mid'), 0.95)));
  });

  it.each([
    ['hits inside the window', [0, 0.5, 1, 1.25, 1.5, 1.75], [1, 1.25, 1.5, 1.75]],
    ['the last six when two fall inside', [0, 0.25, 0.5, 0.75, 1, 1.5], [0, 0.25, 0.5, 0.75, 1, 1.5]],
  ])('doubletime plays the %s twice at half their spacing', (_, starts, taken) => {
    const o = taken[0];
    const pass = (from: number) => taken.map((s) => expectedHit(from + (s - o) / 2, slice(s, 'mid'), 0.7));
    expect(build(style('doubletime'), at(starts), 120)).toEqual([...pass(0), ...pass(0.5)]);
  });

  it('repeat loops the last beat, halving the looped piece each beat', () => {
    const bar = at([0, 0.5, 1, 1.6, 1.7, 1.8125, 1.9]);
    const [, , , w0, w1, w2, w3] = bar;
    const hit = (t: number, x: Slice, len: number, gain: number) => expectedHit(t, x, gain, { dur: Math.min(0.3, len) });
    expect(build(style('repeat'), bar, 120)).toEqual([
      hit(0, w0, 0.5, 0.9),
      hit(0.1, w1, 0.5, 0.9),
      hit(0.2125, w2, 0.5, 0.9),
      hit(0.3, w3, 0.5, 0.9),
      ...[0.5, 0.75].flatMap((t) => [hit(t, w0, 0.25, 0.55), hit(t + 0.1, w1, 0.25, 0.55), hit(t + 0.2125, w2, 0.25, 0.55)]),
      ...[1, 1.125, 1.25, 1.375].flatMap((t) => [hit(t, w0, 0.125, 0.55), hit(t + 0.1, w1, 0.125, 0.55)]),
      ...[0, 1, 2, 3, 4, 5, 6, 7].map((m) => hit(1.5 + m * 0.0625, w0, 0.0625, 0.55)),
    ]);
  });

  it('repeat takes every slice when the bar lasts less than a beat from first to last', () => {
    const bar = at([0.1, 0.3, 0.5]);
    const firstPass = build(style('repeat'), bar, 120).slice(0, 3);
    expect(firstPass.map((h) => [h.at, h.slice.start])).toEqual([
      [0, 0.1],
      [expect.closeTo(0.2, 9), 0.3],
      [expect.closeTo(0.4, 9), 0.5],
    ]);
  });

  it('ratchet doubles its retriggers each half beat, climbing in gain and pitch', () => {
    const groups = [1, 2, 4, 8];
    const expected = groups.flatMap((n, j) => {
      const len = b / (2 * n);
      return Array.from({ length: n }, (_, i) => {
        const o = n - 1 + i;
        return expectedHit(j * 0.25 + i * len, M0, 0.7 + (0.3 * o) / 14, { dur: Math.min(0.3, len), rate: 1 + 0.06 * o });
      });
    });
    const hits = build(style('ratchet'), kitBar(), 120);
    expect(hits).toEqual(expected);
    expect([hits[14].at, hits[14].gain, hits[14].rate]).toEqual([0.96875, 1, expect.closeTo(1.84, 9)]);
  });

  it('micro plays each loop length twice, halving down to 8 ms', () => {
    const lengths = [0.25, 0.125, 0.0625, 0.03125, 0.015625];
    let t = 0;
    const expected = lengths.flatMap((len) =>
      [0, 1].map(() => {
        const hit = expectedHit(t, rawSlice(1, len), 0.9, { vel: 114 });
        t += len;
        return hit;
      }),
    );
    expect(build(style('micro'), kitBar(), 120)).toEqual(expected);
  });

  it.each([
    [5, [0, 3, 1, 4, 2]],
    [6, [0, 3, 0, 3, 0, 3]],
    [12, [0, 3, 6, 9, 0, 3, 6, 9]],
    [2, [0, 1]],
  ])('scatter deals a bar of %i slices in the order %j', (count, order) => {
    const bar = at(Array.from({ length: count }, (_, i) => i * 0.15));
    expect(build(style('scatter'), bar, 120)).toEqual(order.map((k, r) => expectedHit(r * 0.125, bar[k], r % 2 === 0 ? 0.95 : 0.7)));
  });

  it('stutter retriggers the loudest hit, cut to a 16th, on an accelerating gate', () => {
    const steps = [0, 4, 8, 10, 12, 13, 14, 15];
    expect(build(style('stutter'), kitBar(), 120)).toEqual(
      steps.map((step, a) => expectedHit(step * 0.0625, M0, a % 2 === 0 ? 1 : 0.68, { dur: 0.125, rate: a >= 5 ? 1.12 : 1 })),
    );
  });

  it('gated and freeze cut the window on 32nds', () => {
    const d = b / 8;
    expect(build(style('gated'), kitBar(), 120)).toEqual(
      [0, 2, 4, 6, 8, 10, 12, 14].map((o) => expectedHit(o * d, rawSlice(1 + o * d, 0.95 * d), 1)),
    );
    expect(build(style('freeze'), kitBar(), 120)).toEqual(
      Array.from({ length: 16 }, (_, a) => expectedHit(a * d, rawSlice(1, d), a === 0 ? 1 : 0.85)),
    );
  });

  it('reverse plays the hats backwards, rising in level and falling in pitch', () => {
    const hats = [kit.H0, kit.H1, kit.H2, kit.H0];
    expect(build(style('reverse'), kitBar(), 120)).toEqual(
      hats.map((h, r) => expectedHit(r * 0.25, h, 0.45 + (0.55 * r) / 3, { rate: 1 - 0.06 * r, reverse: true })),
    );
  });
});
