import { FillCatalog } from './catalog';
import { defaultFillFamilies, fillFamilies, fillPages, pickDefaultFill } from './pages';

const defaults = [
  'linear',
  'eighthpoly',
  'paradiddle',
  'tumble',
  'flam',
  'roll',
  'polyrhythm',
  'bigtoms',
  'crash',
  'bash',
  'teenspirit',
  'rally',
  'fivestroke',
  'sixstroke',
  'ruff',
  'flamtap',
  'invdiddle',
  'buzz',
  'linear16',
  'linear32',
  'fivepoly',
  'quintuplet',
  'septuplet',
  'modulation',
];

describe('pages and families', () => {
  it('has four pages of three families each, in page order', () => {
    expect(fillPages.map((p) => [p.id, p.label])).toEqual([
      [1, 'Drummer'],
      [2, 'Producer'],
      [3, 'Drummer II'],
      [4, 'Producer II'],
    ]);
    expect(fillFamilies.map((f) => f.page)).toEqual([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4]);
    expect(new Set(fillFamilies.map((f) => f.id)).size).toBe(12);
    expect(
      FillCatalog.map((s) => s.family)
        .filter((f, i, all) => all.indexOf(f) === i)
        .sort(),
    ).toEqual(fillFamilies.map((f) => f.id).sort());
  });

  it('draws the opening fill from the 24 styles of the default families only', () => {
    expect(defaultFillFamilies).toEqual(['studio-drummer', 'live-drummer', 'rudiment', 'cross']);
    expect(defaults.map((_, i) => pickDefaultFill(() => (i + 0.5) / 24))).toEqual(defaults);
    expect(pickDefaultFill(() => 0)).toBe('linear');
    expect(pickDefaultFill(() => 0.9999999)).toBe('modulation');
  });

  it('gives each default the same share of the random range', () => {
    const counts = new Map<string, number>();
    for (let i = 0; i < 2400; i++) {
      const id = pickDefaultFill(() => i / 2400);
      counts.set(id, (counts.get(id) ?? 0) + 1);
    }
    expect([...counts.keys()]).toEqual(defaults);
    expect(new Set(counts.values())).toEqual(new Set([100]));
  });

  it('picks a default with the built-in random source', () => {
    for (let i = 0; i < 50; i++) expect(defaults).toContain(pickDefaultFill());
  });
});
