import { effectiveRate, type RateSetting } from './rates';

describe('effectiveRate', () => {
  it.each<[RateSetting, number | undefined, number]>([
    ['source', undefined, 48000],
    ['source', 44100, 44100],
    ['source', 22050, 22050],
    [96000, 44100, 44100],
    [44100, 96000, 44100],
    [48000, 48000, 48000],
    [88200, undefined, 88200],
  ])('setting %s with source rate %s works at %i Hz', (setting, source, rate) => {
    expect(effectiveRate(setting, source)).toBe(rate);
  });
});
