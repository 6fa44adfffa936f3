import { ampWindow, acceptExtraPicks, frameTime } from './onsets';
import { pickPeaks, pickRule, type PickRule } from './peaks';

describe('pickRule', () => {
  it.each([
    [44100, 31, 8, 1544],
    [48000, 34, 8, 1680],
  ])('at %d Hz: W %d, G %d, amplitude window %d samples', (sr, halfWindow, gap, window) => {
    expect(pickRule(sr, 0.5)).toMatchObject({ halfWindow, gap });
    expect(ampWindow(sr)).toBe(window);
  });

  it.each([
    [0, 0.28],
    [0.5, 0.16],
    [1, 0.04],
    [-3, 0.28],
    [7, 0.04],
  ])('sensitivity %d gives base threshold %d', (sensitivity, threshold) => {
    expect(pickRule(44100, sensitivity).threshold).toBeCloseTo(threshold, 12);
  });
});

describe('pickPeaks', () => {
  const rule = (halfWindow: number, gap: number, threshold = 0.1): PickRule => ({ threshold, halfWindow, gap });
  const zeros = (n: number) => new Array<number>(n).fill(0);
  const run = [...zeros(5), 1, 1, 1, 1, 1, 1, ...zeros(20)];

  it.each<[string, number[], PickRule, number[]]>([
    ['picks a lone peak', [0, 0, 1, 0, 0], rule(2, 1), [2]],
    ['never picks the first or last frame', [1, 0, 0, 0.5, 0, 1], rule(1, 1), [3]],
    ['picks a flat run at its first frame, then after each gap', run, rule(8, 3), [5, 8]],
    ['skips a value below threshold plus 1.3 × mean', [0, 0.2, 0, 0, 0], rule(2, 1, 0.2), []],
    ['takes the mean up to W − 1 frames forward', [0, 0, 1, 0, 5, 0], rule(2, 1, 0), [2, 4]],
    ['takes the mean from W frames back', [5, 0, 1, 0, 0, 0], rule(2, 1, 0), []],
    ['skips peaks closer than the gap', [0, 1, 0, 1, 0, 1, 0], rule(1, 3, 0), [1, 5]],
  ])('%s', (_, flux, r, picks) => {
    expect(pickPeaks(flux, r)).toEqual(picks);
  });

  it('picks nothing in silence', () => {
    expect(pickPeaks(zeros(100), pickRule(44100, 1))).toEqual([]);
  });
});

describe('acceptExtraPicks', () => {
  // At 25600 Hz a frame lasts exactly 0.01 s.
  const sr = 25600;

  it.each([
    ['keeps a pick exactly 0.04 s away', [4], [0], [4]],
    ['drops a pick closer than 0.04 s', [3], [0], []],
    ['drops a pick near a later candidate', [97], [0, 1], []],
    ['checks later picks against the ones it accepted', [4, 7, 9], [0], [4, 9]],
    ['finds the nearest time whatever the order of the collected times', [57, 12, 45], [0.6, 0.1, 0.3], [45]],
  ])('%s', (_, picks, collectedTimes, accepted) => {
    const collected = [...collectedTimes];
    expect(acceptExtraPicks(picks, collected, sr)).toEqual(accepted);
    expect(collected).toEqual([...collectedTimes, ...accepted.map((j) => frameTime(j, sr))]);
  });
});
