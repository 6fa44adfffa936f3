import { buildAudio, placeSteps, rockBar, stepHits, synthKick, synthKit, type Pattern } from '../../test/fixtures/analysis/synth';
import { plainAudio } from './plainAudio';
import { bestLag, estimateTempo, lagRange, tempoAtLag } from './tempo';

describe('lagRange', () => {
  it.each([
    [44100, 54, 188],
    [48000, 59, 205],
  ])('at %d Hz spans lags %d..%d', (sr, lo, hi) => {
    expect(lagRange(10000, sr)).toEqual({ lo, hi });
    expect(lagRange(100, sr)).toEqual({ lo, hi: 99 });
  });
});

describe('tempoAtLag', () => {
  it.each([
    [44100, 54, 95.7],
    [44100, 188, 110],
    [44100, 86, 120.2],
    [44100, 173, 119.5],
    [48000, 59, 95.3],
    [48000, 94, 119.7],
    [48000, 187, 120.3],
    [48000, 205, 109.8],
  ])('at %d Hz lag %d reads %d BPM', (sr, lag, bpm) => {
    expect(tempoAtLag(lag, sr)).toBe(bpm);
  });

  it.each([44100, 48000])('folds every lag into [70, 180) with one decimal, at %d Hz', (sr) => {
    const { lo, hi } = lagRange(10000, sr);
    for (let lag = lo; lag <= hi; lag++) {
      const bpm = tempoAtLag(lag, sr);
      expect(bpm).toBeGreaterThanOrEqual(70);
      expect(bpm).toBeLessThan(180);
      expect(Math.round(bpm * 10) / 10).toBe(bpm);
      if (sr === 48000) expect(bpm).not.toBe(120);
    }
  });
});

describe('bestLag', () => {
  it('prefers the shorter of two lags with equal scores', () => {
    // A(2)/√2 = 2/√2 and A(8)/√8 = 4/√8 are the same number.
    expect(bestLag([2, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0], { lo: 2, hi: 8 })).toBe(2);
  });

  it('finds nothing without positive correlation', () => {
    expect(bestLag(new Float64Array(50), { lo: 2, hi: 30 })).toBeUndefined();
  });
});

describe('estimateTempo', () => {
  const fourOnTheFloor: Pattern = Array.from({ length: 16 }, (_, i) => (i % 4 === 0 ? ['low'] : []));

  it.each<[string, number, number, number[], Pattern]>([
    ['a rock beat', 100, 44100, [100.3], rockBar],
    ['a rock beat', 120, 48000, [119.7, 120.3], rockBar],
    ['a rock beat', 120, 44100, [119.5, 120.2], rockBar],
    ['quarter-note kicks', 200, 48000, [100.4, 99.6], fourOnTheFloor],
    ['quarter-note kicks', 64, 44100, [128.4, 127.6], fourOnTheFloor],
  ])('reads %s at %d BPM, %d Hz, as one of %j', (_, bpm, sr, expected, pattern) => {
    const steps = placeSteps(pattern, 4, bpm, sr, 500);
    const audio = buildAudio(sr, steps[steps.length - 1].at + sr, 1, stepHits(steps, synthKit(sr)));
    expect(expected).toContain(estimateTempo(audio));
  });

  it.each([
    ['silence', plainAudio([new Float32Array(5 * 44100)], 44100)],
    ['55 frames of audio', buildAudio(44100, 512 + 54 * 256, 1, [{ at: 3000, shot: synthKick(44100) }])],
  ])('has no estimate for %s', (_, audio) => {
    expect(estimateTempo(audio)).toBeNull();
  });
});
