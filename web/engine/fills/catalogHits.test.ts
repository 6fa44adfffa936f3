import { FillCatalog } from './catalog';
import { drummerStyles } from './drummer';
import { drummer2Styles } from './drummer2';
import { fillFamilies } from './pages';
import { producerStyles } from './producer';
import { producer2Styles } from './producer2';
import { gainToVelocity } from './slices';
import { checkedBuild, testBars, testTempos } from '../../test/fixtures/fills/fillBars';
import type { FillContext, FillHit, FillPage, FillStyle } from '../types';

/**
 * Hits of every style on the bar of one slice and on the dozen-slice bar at every test tempo:
 * one number for all, one per bar, or one per tempo where the window's length decides.
 */
const hitCounts: Record<string, number | [number, number] | Record<number, number>> = {
  linear: 8,
  eighthpoly: 13,
  paradiddle: 8,
  tumble: 8,
  flam: 8,
  roll: 12,
  dropout: [1, 1],
  herta: [8, 8],
  ghost: [4, 4],
  push: [1, 3],
  doubletime: [2, 12],
  halftime: [8, 8],
  tapestop: [1, 1],
  gated: [8, 8],
  stutter: [8, 8],
  reverse: [4, 4],
  riser: [1, 1],
  repeat: [15, 23],
  polyrhythm: 24,
  bigtoms: 12,
  crash: 8,
  bash: 12,
  teenspirit: 16,
  rally: 12,
  trap: 14,
  gospel: 12,
  brush: 5,
  punk: 10,
  amen: 7,
  cascara: 7,
  freeze: [16, 16],
  ratchet: [15, 15],
  scatter: [1, 8],
  rewind: [1, 1],
  drag: [1, 1],
  micro: { 80: 12, 97.3: 12, 120: 10, 164: 10 },
  fivestroke: 10,
  sixstroke: 12,
  ruff: 12,
  flamtap: 24,
  invdiddle: 8,
  buzz: 65,
  linear16: 16,
  linear32: 16,
  fivepoly: 16,
  quintuplet: 10,
  septuplet: 14,
  modulation: 12,
  secondline: 15,
  onedrop: 6,
  samba: 12,
  train: 16,
  blast: 24,
  jungle: 14,
  noterepeat: 20,
  staircase: 16,
  swingchop: 8,
  pingpong: 8,
  euclid: 7,
  truncate: 8,
  chromatic: 8,
  octave: 9,
  nosedive: 12,
  wobble: 16,
  halfdouble: 2,
  fifths: 18,
  snarerush: 34,
  pump: 16,
  strobe: 9,
  cutback: 8,
  stammer: 8,
  bounce: 14,
};

/** push alone may shove the bar's last hits past the window. */
const overrunning = new Set(['push']);

/** Producer II styles that cut the recording raw, ignoring the detected hits however few there are. */
const rawCutStyles = new Set([
  'staircase',
  'swingchop',
  'pingpong',
  'euclid',
  'truncate',
  'wobble',
  'halfdouble',
  'pump',
  'strobe',
  'cutback',
  'stammer',
]);

const midiVelocity = (h: FillHit) => expect(Number.isInteger(h.vel) && h.vel >= 1 && h.vel <= 127).toBe(true);

/** What every hit of a page's styles keeps. */
const pageRules: Record<FillPage['id'], (h: FillHit, ctx: FillContext, id: string) => void> = {
  1: (h) => {
    expect(h.gain).toBeGreaterThan(0);
    expect(h.gain).toBeLessThanOrEqual(3);
    midiVelocity(h);
    expect(h.reverse).toBe(false);
    expect('rateEnd' in h).toBe(false);
  },
  2: (h) => {
    expect(h.gain).toBeGreaterThan(0);
    expect(h.slice.dur).toBeGreaterThan(0);
    midiVelocity(h);
  },
  3: (h) => {
    expect(h.vel).toBe(gainToVelocity(h.gain));
    expect(h.reverse).toBe(false);
    expect(h.rateEnd).toBeUndefined();
  },
  4: (h, ctx, id) => {
    expect(h.vel).toBe(gainToVelocity(h.gain));
    if (id !== 'pingpong') expect(h.reverse).toBe(false);
    if (id !== 'wobble') expect(h.rateEnd).toBeUndefined();
    if (rawCutStyles.has(id)) {
      expect(h.slice).toMatchObject({ voice: 'mid', velocity: 100, amp: 1 });
      expect(h.voice).toBe('mid');
      expect(h.slice.start).toBeGreaterThanOrEqual(ctx.fillStart);
    }
  },
};

const pageOf = (style: FillStyle) => fillFamilies.find((family) => family.id === style.family)!.page;

describe('every style of the catalogue', () => {
  it('is counted, and each page file lists its styles in catalogue order', () => {
    expect(Object.keys(hitCounts)).toEqual(FillCatalog.map((s) => s.id));
    const pageFiles = [drummerStyles, producerStyles, drummer2Styles, producer2Styles];
    pageFiles.forEach((styles, i) => {
      expect(styles.map((s) => s.id)).toEqual(FillCatalog.filter((s) => pageOf(s) === i + 1).map((s) => s.id));
    });
  });

  const cases = FillCatalog.flatMap((style) =>
    testTempos.flatMap((bpm) =>
      testBars(bpm).map((bar, i) => {
        const counts = hitCounts[style.id];
        const count = typeof counts === 'number' ? counts : Array.isArray(counts) ? counts[i] : counts[bpm];
        return { style, id: style.id, page: pageOf(style), count, bpm, ...bar };
      }),
    ),
  );

  it.each(cases)('$id makes $count hits at $bpm BPM on $bar, as page $page keeps them', ({ style, id, page, count, bpm, slices }) => {
    const { ctx, hits } = checkedBuild(style, slices, bpm, count, overrunning.has(id));
    for (const hit of hits) pageRules[page](hit, ctx, id);
  });
});
