import { barCountOf, barIndexFor, barSpan, barUsed, nextBar, previousBar } from './bars';

describe('bars', () => {
  it.each([
    ['no loop', null, 120, 1],
    ['4 bars at 120 BPM', 8, 120, 4],
    ['3.6 bars', 7.2, 120, 4],
    ['2.5 bars, halves upward', 5, 120, 3],
    ['0.4 bar', 0.8, 120, 1],
  ])('%s: %s s at %s BPM is %s bars', (_, duration, tempo, count) => {
    expect(barCountOf(duration, tempo)).toBe(count);
  });

  it('copies the picked bar, shorter when the loop ends inside it', () => {
    expect(barSpan(2, 120, 8)).toEqual({ from: 4, to: 6 });
    expect(barSpan(3, 120, 7.2)).toEqual({ from: 6, to: 7.2 });
  });

  it('starts on the first bar with every new buffer or bar count', () => {
    const a = {} as AudioBuffer;
    const b = {} as AudioBuffer;
    const pick = { barIndex: 2, buffer: a, barCount: 4 };
    expect(barIndexFor(pick, a, 4)).toBe(2);
    expect(barIndexFor(pick, b, 4)).toBe(0);
    expect(barIndexFor(pick, a, 3)).toBe(0);
  });

  it('steps between the first and the last bar', () => {
    expect(barUsed(5, 4)).toBe(3);
    expect(previousBar(0)).toBe(0);
    expect(previousBar(2)).toBe(1);
    expect(nextBar(3, 4)).toBe(3);
    expect(nextBar(1, 4)).toBe(2);
  });
});
