import { makeFillContext } from './context';
import { slice } from '../../test/fixtures/fills/fillBars';
import type { FillBeats } from '../types';

describe('makeFillContext', () => {
  const bar = [slice(0, 'low', 120, 1.2), slice(0.5, 'mid', 100, 0.8), slice(1, 'mid', 90, 0.08), slice(1.5, 'high')];

  it.each<[FillBeats, number, number, number]>([
    [1, 2, 1.5, 0.5],
    [2, 2, 1, 1],
    [4, 2, 0, 2],
    [4, 1.5, 0, 1.5],
  ])('a %i-beat window in a %f s unit at 120 BPM starts at %f and spans %f', (beats, unit, fillStart, span) => {
    const ctx = makeFillContext(bar, 120, beats, unit);
    expect(ctx.beat).toBe(0.5);
    expect(ctx.fillStart).toBeCloseTo(fillStart, 12);
    expect(ctx.span).toBeCloseTo(span, 12);
  });

  it('brings slices to the loudest snare peak, boosting at most threefold', () => {
    const ctx = makeFillContext(bar, 120, 2, 2);
    expect(ctx.backbeat).toBe(0.8);
    expect(ctx.toBackbeat(bar[1])).toBe(1);
    expect(ctx.toBackbeat(bar[2])).toBe(3);
    expect(ctx.toBackbeat(bar[0])).toBeCloseTo(2 / 3, 12);
    expect(ctx.toBackbeat(slice(0, 'mid', 100, 0))).toBe(3);
  });

  it('takes the backbeat from every slice when none is a snare', () => {
    const ctx = makeFillContext([slice(0, 'low', 100, 0.6), slice(1, 'high', 100, 0.3)], 120, 2, 2);
    expect(ctx.backbeat).toBe(0.6);
    expect(ctx.toBackbeat(ctx.slices[1])).toBe(2);
  });

  it('gives unity gain when every peak is silent', () => {
    const ctx = makeFillContext([slice(0, 'mid', 100, 0), slice(1, 'low', 100, 0)], 120, 2, 2);
    expect(ctx.backbeat).toBe(0.000001);
    expect(ctx.slices.map(ctx.toBackbeat)).toEqual([1, 1]);
  });

  it('hands out a fresh pool on every call', () => {
    const ctx = makeFillContext(bar, 120, 2, 2);
    ctx.pool('mid').reverse();
    expect(ctx.pool('mid')).toEqual([bar[1], bar[2]]);
  });
});
