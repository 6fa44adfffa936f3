import type { BandProfile, OnsetOrigin, VoiceScores } from '../types';
import { bandReference, bandScore, classifyCandidates, velocityCurve, voiceChoice, type Candidate } from './classify';

const ones = { kick: 1, snare: 1, hat: 1 };

function candidate(time: number, bands: Partial<BandProfile>, amp = 0.5, origin: OnsetOrigin = 'wide'): Candidate {
  return { time, amp, origin, bands: { sub: 0, body: 0, crack: 0, air: 0, ...bands } };
}

describe('velocityCurve', () => {
  it.each([
    [0, 1],
    [0.01, 8],
    [0.1, 32],
    [0.25, 55],
    [0.5, 84],
    [0.75, 107],
    [1, 127],
    [2, 127],
  ])('%d gives %d', (x, velocity) => {
    expect(velocityCurve(x)).toBe(velocity);
  });
});

describe('bandReference', () => {
  it.each([
    [[], 0],
    [[5], 5],
    [[3, 1], 1],
    [Array.from({ length: 21 }, (_, i) => 21 - i), 20],
    [Array.from({ length: 100 }, (_, i) => i), 94],
  ])('of %j is %d', (values, reference) => {
    expect(bandReference(values)).toBe(reference);
  });
});

describe('bandScore', () => {
  it.each([
    ['a value at half the reference', 1, 2, 1, 100, 0.5],
    ['a value above the reference, capped', 9, 2, 1, 100, 1],
    ['any value in a band below 1.2% of the loudest', 9, 1.1, 1, 100, 0],
    ['a band at exactly 1.2% of the loudest', 0.6, 1.2, 1, 100, 0.5],
    ['a band that a gain of 2 makes present', 0.55, 1.1, 2, 100, 0.5],
    ['a band that a gain of 0.5 makes absent', 1, 2, 0.5, 100, 0],
  ])('scores %s', (_, value, reference, gain, loudest, score) => {
    expect(bandScore(value, reference, gain, loudest)).toBeCloseTo(score, 12);
  });
});

describe('voiceChoice', () => {
  const s = (kick: number, snare: number, hat: number): VoiceScores => ({ kick, snare, hat });
  it.each([
    ['all silent: kick', s(0, 0, 0), ones, true, 'low', ['low']],
    ['a kick-snare tie favours the kick', s(0.5, 0.5, 0), ones, true, 'low', ['low', 'mid']],
    ['a snare-hat tie favours the snare', s(0, 0.3, 0.3), ones, true, 'mid', []],
    ['nothing above its layer: the primary alone', s(0.35, 0.4, 0.3), ones, true, 'mid', ['mid']],
    ['all layers above their thresholds', s(0.36, 0.41, 0.31), ones, true, 'mid', ['low', 'mid', 'high']],
    ['a layered hit when layering is off', s(0.9, 0.2, 0.8), ones, false, 'low', ['low']],
    ['gains weigh the scores', s(0.5, 0.5, 0), { kick: 0.5, snare: 1, hat: 1 }, true, 'mid', ['mid']],
  ])('%s', (_, scores, gains, layered, primary, voices) => {
    const expected = voices.length ? voices : [primary];
    expect(voiceChoice(scores, gains, layered)).toEqual({ primary, voices: expected });
  });
});

describe('classifyCandidates', () => {
  it('gives a single candidate its own references: kick wins a tie', () => {
    const [onset] = classifyCandidates([candidate(0.1, { sub: 3, crack: 2, air: 1 })], ones, true);
    expect(onset.scores).toEqual({ kick: 1, snare: 0.6, hat: 1 });
    expect(onset).toMatchObject({ band: 'low', voices: ['low', 'mid', 'high'], velocity: 127 });
    expect(onset.vels).toEqual({ low: 127, mid: 127, high: 127 });
  });

  it('scores a hit with no energy as a lone kick without hat', () => {
    const onsets = classifyCandidates([candidate(0.1, {}), candidate(0.3, { crack: 1, air: 1 })], ones, true);
    expect(onsets[0]).toMatchObject({ band: 'low', voices: ['low'], scores: { kick: 0, snare: 0, hat: 0 } });
  });

  it('gates hats on a 4% air share unless the hat detector found them', () => {
    const airy = { body: 1, crack: 1, air: 1 };
    const onsets = classifyCandidates(
      [
        candidate(0.1, airy),
        candidate(0.2, airy),
        candidate(0.3, { body: 5, crack: 5, air: 0.3 }),
        candidate(0.6, { body: 5, crack: 5, air: 0.35 }, 0.5, 'hat'),
      ],
      ones,
      true,
    );
    expect(onsets.map((o) => o.scores.hat)).toEqual([1, 1, 0, 0.35]);
  });

  it('drops extra hits that do not confirm their voice, even the loudest', () => {
    const onsets = classifyCandidates(
      [
        candidate(0.1, { sub: 10, air: 1 }, 0.4),
        candidate(0.2, { sub: 10, air: 1 }, 0.4),
        candidate(0.3, { sub: 10, air: 0.02 }, 1, 'hat'),
        candidate(0.4, { sub: 10 }, 0.2, 'kick'),
      ],
      ones,
      true,
    );
    expect(onsets.map((o) => [o.time, o.origin, o.band, o.voices, o.velocity])).toEqual([
      [0.1, 'wide', 'low', ['low', 'high'], 127],
      [0.2, 'wide', 'low', ['low', 'high'], 127],
      [0.4, 'kick', 'low', ['low'], velocityCurve(0.5)],
    ]);
  });

  it('counts dropped hits in the references', () => {
    // With two candidates the reference is the smaller value: the dropped
    // kick-detector hit, which has no sub, makes sub absent from the loop.
    const onsets = classifyCandidates([candidate(0.1, { sub: 10, crack: 10 }), candidate(0.2, { crack: 10 }, 0.5, 'kick')], ones, true);
    expect(onsets.map((o) => [o.time, o.voices])).toEqual([[0.1, ['mid']]]);
  });

  it('sets per-voice velocities at gain 1 whatever the gains', () => {
    const cands = [candidate(0.1, { sub: 4, crack: 4 }), candidate(0.2, { sub: 1, crack: 2 })];
    const [plain, weighted] = [ones, { kick: 3, snare: 0.5, hat: 1 }].map((g) => classifyCandidates(cands, g, true)[1]);
    expect(plain.vels).toEqual({ low: velocityCurve(1), mid: velocityCurve(1) });
    expect(weighted.voices).toEqual(['low']);
    expect(weighted.vels).toEqual({ low: plain.vels.low });
  });

  it('gives every onset velocity 1 when all are silent', () => {
    const onsets = classifyCandidates([candidate(0.1, { sub: 1 }, 0), candidate(0.2, { sub: 1 }, 0)], ones, true);
    expect(onsets.map((o) => o.velocity)).toEqual([1, 1]);
  });
});
