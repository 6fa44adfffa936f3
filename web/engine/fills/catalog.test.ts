import { FillCatalog } from './catalog';
import { fillFamilies } from './pages';

const catalogueOrder = [
  ['studio-drummer', 'linear', 'eighthpoly', 'paradiddle', 'tumble', 'flam', 'roll'],
  ['space', 'dropout', 'herta', 'ghost', 'push', 'doubletime', 'halftime'],
  ['studio', 'tapestop', 'gated', 'stutter', 'reverse', 'riser', 'repeat'],
  ['live-drummer', 'polyrhythm', 'bigtoms', 'crash', 'bash', 'teenspirit', 'rally'],
  ['genre', 'trap', 'gospel', 'brush', 'punk', 'amen', 'cascara'],
  ['broken', 'freeze', 'ratchet', 'scatter', 'rewind', 'drag', 'micro'],
  ['rudiment', 'fivestroke', 'sixstroke', 'ruff', 'flamtap', 'invdiddle', 'buzz'],
  ['cross', 'linear16', 'linear32', 'fivepoly', 'quintuplet', 'septuplet', 'modulation'],
  ['tradition', 'secondline', 'onedrop', 'samba', 'train', 'blast', 'jungle'],
  ['sampler', 'noterepeat', 'staircase', 'swingchop', 'pingpong', 'euclid', 'truncate'],
  ['pitch', 'chromatic', 'octave', 'nosedive', 'wobble', 'halfdouble', 'fifths'],
  ['edit', 'snarerush', 'pump', 'strobe', 'cutback', 'stammer', 'bounce'],
];

describe('FillCatalog', () => {
  it('holds the 72 styles, six per family, in catalogue order', () => {
    expect(FillCatalog.map((s) => [s.family, s.id])).toEqual(catalogueOrder.flatMap(([family, ...ids]) => ids.map((id) => [family, id])));
    expect(new Set(FillCatalog.map((s) => s.id)).size).toBe(72);
  });

  it('gives every style a known family, a colour, texts and a window of 1, 2 or 4 beats', () => {
    const families = new Set(fillFamilies.map((f) => f.id));
    for (const style of FillCatalog) {
      expect(families.has(style.family)).toBe(true);
      expect(style.color).toMatch(/^#[0-9a-f]{6}$/i);
      expect(style.label.trim()).not.toBe('');
      expect(style.blurb.trim()).not.toBe('');
      expect([1, 2, 4]).toContain(style.beats);
      expect(typeof style.build).toBe('function');
    }
  });
});
