import type { Voice } from '../types';
import { buildAudio, rockBar, synthKit, type Hit, type Pattern } from '../../test/fixtures/analysis/synth';
import { chooseLoop, findLoop, loopSimilarity, pearson, smoothFlux, type LoopBars, type LoopCandidate } from './loopFinder';
import { plainAudio } from './plainAudio';

describe('pearson', () => {
  const s = [0, 1, 3, 2, 0, 2, 6, 4, 5, 5, 5, 0, -1, -3, -2];
  it.each([
    ['a window against itself', 0, 0, 4, 1],
    ['a window against a scaled copy', 0, 4, 4, 1],
    ['a window against a mirrored copy', 1, 12, 3, -1],
    ['a flat window', 0, 8, 3, 0],
  ])('of %s', (_, a, b, len, r) => {
    expect(pearson(s, a, b, len)).toBeCloseTo(r, 12);
  });
});

describe('loopSimilarity', () => {
  const s = [0, 1, 3, 2, 0, 0, 0, 1, 3, 2, 0, 0];

  it('moves only the second window, by up to 3 frames', () => {
    expect(pearson(s, 0, 4, 5)).toBeLessThan(0.5);
    expect(loopSimilarity(s, 0, 4, 5)).toBeCloseTo(1, 12);
    expect(loopSimilarity(s, 0, 3, 4)).toBeCloseTo(1, 12);
  });

  it('is −1 when no placement of the second window fits', () => {
    expect(loopSimilarity(s, 0, 12, 4)).toBe(-1);
    expect(loopSimilarity(s, 0, -4, 4)).toBe(-1);
  });
});

describe('smoothFlux', () => {
  it('averages ±2 frames, fewer at the ends', () => {
    expect(Array.from(smoothFlux([5, 0, 0, 0, 0, 10]))).toEqual([5 / 3, 5 / 4, 1, 2, 10 / 4, 10 / 3]);
  });
});

describe('chooseLoop', () => {
  const r = (bars: LoopBars, score: number, startSec = 0): LoopCandidate => ({ startSec, endSec: startSec + bars, bars, score });
  it.each<[string, LoopCandidate[], LoopCandidate | null]>([
    ['nothing from no records', [], null],
    ['8 bars within 0.07 of a better 4', [r(8, 0.84), r(4, 0.9)], r(8, 0.84)],
    ['4 bars over 8 that fall further behind', [r(8, 0.82), r(4, 0.9), r(2, 0.89)], r(4, 0.9)],
    ['the first of equal records', [r(2, 0.6, 1), r(2, 0.6, 2)], r(2, 0.6, 1)],
    ['nothing at exactly 0.35', [r(4, 0.35), r(2, 0.2)], null],
    ['a count below 0.35 even when it is the best', [r(8, 0.3), r(2, 0.36)], r(2, 0.36)],
  ])('chooses %s', (_, records, chosen) => {
    expect(chooseLoop(records)).toEqual(chosen);
  });
});

describe('findLoop', () => {
  const sr = 44100;
  const bpm = 120;
  const barSec = 2;
  const kit = synthKit(sr);
  const fill: Pattern = rockBar.map((voices, i) => (i >= 12 ? ['mid'] : voices));

  /**
   * A capture of a phrase played over and over, cut from `fromBar` to `toBar`
   * (in bars of the endless playing). Downbeats are accented so that only
   * they start loops.
   */
  function capture(phrase: Pattern[], fromBar: number, toBar: number) {
    const stepSamples = (barSec / 16) * sr;
    const hits: Hit[] = [];
    for (let bar = Math.floor(fromBar); bar < toBar; bar++) {
      phrase[((bar % phrase.length) + phrase.length) % phrase.length].forEach((voices: readonly Voice[], step) => {
        const at = Math.round((bar - fromBar) * 16 * stepSamples + step * stepSamples);
        for (const v of voices) hits.push({ at, shot: kit[v], gain: step === 0 ? 1 : 0.3 });
      });
    }
    return buildAudio(sr, Math.round((toBar - fromBar) * barSec * sr), 2, hits);
  }

  it.each<[string, LoopBars, Pattern[], number, number]>([
    ['a 4-bar phrase in 7 bars', 4, [rockBar, rockBar, rockBar, fill], 0.4, 7.4],
    ['a 2-bar phrase in 10.4 bars', 8, [rockBar, fill], 0.3, 10.7],
    ['a 2-bar phrase in 3.1 bars', 2, [rockBar, fill], 0.5, 3.6],
    ['a 1-bar groove with less than a bar after the loop', 2, [rockBar], 0.5, 3.2],
  ])('finds %s as %d bars starting on a bar line', (_, bars, phrase, fromBar, toBar) => {
    const loop = findLoop(capture(phrase, fromBar, toBar), bpm);
    expect(loop).not.toBeNull();
    const { startSec, endSec, bars: found, score } = loop!;
    console.log(`${_}: ${found} bars from ${startSec.toFixed(4)} s, score ${score.toFixed(3)}`);
    expect(found).toBe(bars);
    expect(endSec - startSec).toBeCloseTo(bars * barSec, 9);
    const barLine = (Math.ceil(fromBar) - fromBar) * barSec;
    const offBar = (((startSec - barLine) % barSec) + barSec) % barSec;
    expect(Math.min(offBar, barSec - offBar)).toBeLessThan(0.02);
  });

  it.each([
    ['silence', plainAudio([new Float32Array(10 * sr)], sr), bpm],
    ['a tempo of 0', capture([rockBar], 0.5, 5.5), 0],
    ['an unreadable tempo', capture([rockBar], 0.5, 5.5), Number.NaN],
  ])('finds no loop in %s', (_, audio, tempo) => {
    expect(findLoop(audio, tempo)).toBeNull();
  });
});
