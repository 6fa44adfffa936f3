import { cyclicPick, gainToVelocity, loudestSlice, makeHit, rawSlice, sliceOnsets, voicePool } from './slices';
import { monoBuffer, onset, slice } from '../../test/fixtures/fills/fillBars';

describe('sliceOnsets', () => {
  it.each([
    ['a hit 50 ms before the next', [1.0, 1.05], 0.14],
    ['a hit 0.6 s before the next', [0.2, 0.8], 0.55],
    ['a hit 10 ms before the bar end', [1.99], 0.1],
  ])('%s lasts until 90 ms past the next hit, at most 0.55 s', (_, times, dur) => {
    const slices = sliceOnsets({ onsets: times.map((t) => onset(t)), bpm: 120 }, 2);
    expect(slices[0].dur).toBeCloseTo(dur, 12);
  });

  it('keeps only hits strictly before the bar end, with their voice, velocity and start', () => {
    const onsets = [onset(0, 'low', 120, 0.9), onset(0.5, 'high', 40, 0.2), onset(2, 'mid'), onset(2.3, 'mid')];
    expect(sliceOnsets({ onsets, bpm: 120 }, 2)).toEqual([
      { start: 0, dur: 0.55, voice: 'low', velocity: 120, amp: 0.9 },
      { start: 0.5, dur: 0.55, voice: 'high', velocity: 40, amp: 0.2 },
    ]);
    expect(sliceOnsets({ onsets: [], bpm: 120 }, 2)).toEqual([]);
  });

  it('reads the peak of the first channel over the 30 ms after the hit', () => {
    const samples = new Float32Array(1000);
    samples[99] = 0.95; // before the window
    samples[100] = -0.4;
    samples[129] = -0.7; // last sample inside
    samples[130] = 0.9; // first sample after
    const [s] = sliceOnsets({ onsets: [onset(0.1, 'mid', 100, 0.2)], bpm: 120 }, 0.5, monoBuffer(samples, 1000));
    expect(s.amp).toBeCloseTo(0.7, 6);
  });

  it.each([
    ['a silent stretch', monoBuffer(new Float32Array(1000), 1000)],
    ['a window past the buffer end', monoBuffer(new Float32Array(50).fill(1), 1000)],
    ['no buffer', undefined],
  ])('falls back to the onset amp for %s', (_, buffer) => {
    const [s] = sliceOnsets({ onsets: [onset(0.1, 'mid', 100, 0.33)], bpm: 120 }, 0.5, buffer);
    expect(s.amp).toBe(0.33);
  });
});

describe('voice pools', () => {
  const bar = [slice(0, 'low', 90), slice(0.25, 'mid', 80), slice(0.5, 'low', 110), slice(0.75, 'mid', 90)];

  it('orders one voice loudest first without touching the bar', () => {
    const before = [...bar];
    expect(voicePool(bar, 'low')).toEqual([bar[2], bar[0]]);
    expect(bar).toEqual(before);
  });

  it('falls back to all slices, equal velocities in time order', () => {
    expect(voicePool(bar, 'high')).toEqual([bar[2], bar[0], bar[3], bar[1]]);
  });

  it('takes the earliest of the loudest as the loudest slice', () => {
    expect(loudestSlice([slice(0, 'low', 90), slice(0.1, 'mid', 127), slice(0.2, 'high', 127)])).toEqual(slice(0.1, 'mid', 127));
    expect(() => loudestSlice([])).toThrow(RangeError);
  });

  it.each([
    [0, 'a'],
    [2, 'c'],
    [3, 'a'],
    [7, 'b'],
  ])('cyclicPick(%i) repeats the list from its start', (k, entry) => {
    expect(cyclicPick(['a', 'b', 'c'], k)).toBe(entry);
  });

  it('refuses an empty list', () => {
    expect(() => cyclicPick([], 0)).toThrow(RangeError);
  });
});

describe('hits', () => {
  it.each([
    [0.55, 70],
    [0.5, 64],
    [0.3, 38],
    [1, 127],
    [1.25, 127],
    [0, 1],
    [0.001, 1],
    [-1, 1],
  ])('gain %f gives velocity %i', (gain, vel) => {
    expect(gainToVelocity(gain)).toBe(vel);
  });

  it('fills the defaults of a hit and leaves the ramp out', () => {
    const s = slice(0.2, 'high');
    const hit = makeHit(0.1, s, 0.5);
    expect(hit).toEqual({ at: 0.1, slice: s, gain: 0.5, rate: 1, reverse: false, voice: 'high', vel: 64 });
    expect('rateEnd' in hit).toBe(false);
  });

  it('takes every option given', () => {
    const hit = makeHit(0, rawSlice(1, 0.5), 2, { rate: 0.7, rateEnd: 2.6, reverse: true, voice: 'low', vel: 110 });
    expect(hit).toEqual({
      at: 0,
      slice: { start: 1, dur: 0.5, voice: 'mid', velocity: 100, amp: 1 },
      gain: 2,
      rate: 0.7,
      rateEnd: 2.6,
      reverse: true,
      voice: 'low',
      vel: 110,
    });
  });
});
