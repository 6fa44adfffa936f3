import { buildAudio, placeSteps, rockBar, stepHits, synthKit } from '../../test/fixtures/analysis/synth';
import type { Candidate } from './classify';
import { signalLevels } from './filters';
import { frameCount } from './frames';
import { mixFramesToMono, mixToMono } from './mono';
import { detectOnsetsInMono, onsetPicks, onsetsOfCandidates, pickCandidates, pickSpan, type OnsetPick } from './onsets';
import { windowBatches, windowsLength, windowSpans } from './pickWindows';

describe('onsets from the mix at the picks only', () => {
  it.each([
    ['a 2-bar stereo loop at 48 kHz', 48000, 2],
    ['a 1-bar mono loop at 44.1 kHz, cut just after a hit', 44100, 1],
  ])('equal those from the whole mix, the windows crossing in batches: %s', (_, sr, channels) => {
    const steps = placeSteps(rockBar, 2, 101, sr, 77);
    // The second case ends 1200 samples into a hit, whose spectrum frame moves back.
    const length = channels === 1 ? steps[steps.length - 1].at + 1200 : Math.round(((2 * 240) / 101) * sr);
    const audio = buildAudio(sr, length, channels, stepHits(steps, synthKit(sr)));
    const found = onsetPicks(signalLevels(mixToMono(audio), sr, frameCount(length)), sr);
    const batches = windowBatches(found.picks, sr, length, 5000);
    const candidates: Candidate[] = [];
    for (const batch of batches) {
      const spans = windowSpans(new Float32Array(windowsLength(batch, sr, length)), batch, sr, length);
      for (const { samples, from } of spans) mixFramesToMono(audio, samples, from, from + samples.length, 0);
      candidates.push(...pickCandidates(batch, spans, sr));
    }

    const whole = detectOnsetsInMono(mixToMono(audio), sr);
    expect(whole.onsets.length).toBeGreaterThan(4);
    expect(batches.length).toBeGreaterThan(2);
    if (channels === 1) expect(found.picks.some((pick) => pickSpan(pick.frame, sr, length).from < 256 * pick.frame)).toBe(true);
    expect(onsetsOfCandidates(candidates, found.flux, sr)).toEqual(whole);
  });
});

describe('windowBatches', () => {
  it('keeps the picks in order, each batch within the cap unless one pick alone is over it', () => {
    const sr = 48000;
    const length = 480000;
    const picks: OnsetPick[] = [10, 40, 41, 300, 900, 1870].map((frame) => ({ frame, origin: 'wide' }));
    const each = windowsLength(picks.slice(0, 1), sr, length);
    expect(windowBatches(picks, sr, length, 2 * each + 1)).toEqual([picks.slice(0, 2), picks.slice(2, 4), picks.slice(4, 6)]);
    expect(windowBatches(picks, sr, length, each - 1)).toEqual(picks.map((pick) => [pick]));
    expect(windowBatches([], sr, length, each)).toEqual([]);
  });
});

describe('windowSpans', () => {
  it('refuses windows that do not hold the picks exactly', () => {
    const picks: OnsetPick[] = [{ frame: 10, origin: 'wide' }];
    const needed = windowsLength(picks, 48000, 96000);
    expect(() => windowSpans(new Float32Array(needed - 1), picks, 48000, 96000)).toThrow(RangeError);
    expect(() => windowSpans(new Float32Array(needed + 1), picks, 48000, 96000)).toThrow(RangeError);
  });
});
