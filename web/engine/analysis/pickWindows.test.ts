import { buildAudio, placeSteps, rockBar, stepHits, synthKit } from '../../test/fixtures/analysis/synth';
import { signalLevels } from './filters';
import { frameCount } from './frames';
import { mixFramesToMono, mixToMono } from './mono';
import { detectOnsetsInMono, onsetPicks, onsetsAtPicks } from './onsets';
import { windowsLength, windowSpans } from './pickWindows';

describe('onsets from the mix at the picks only', () => {
  it.each([
    ['a 2-bar stereo loop at 48 kHz', 48000, 2],
    ['a 1-bar mono loop at 44.1 kHz, cut just after a hit', 44100, 1],
  ])('equal those from the whole mix: %s', (_, sr, channels) => {
    const steps = placeSteps(rockBar, 2, 101, sr, 77);
    // The second case ends 1200 samples into a hit, whose spectrum frame moves back.
    const length = channels === 1 ? steps[steps.length - 1].at + 1200 : Math.round(((2 * 240) / 101) * sr);
    const audio = buildAudio(sr, length, channels, stepHits(steps, synthKit(sr)));
    const found = onsetPicks(signalLevels(mixToMono(audio), sr, frameCount(length)), sr);
    const windows = new Float32Array(windowsLength(found.picks, sr, length));
    const spans = windowSpans(windows, found.picks, sr, length);
    for (const { samples, from } of spans) mixFramesToMono(audio, samples, from, from + samples.length, 0);

    const whole = detectOnsetsInMono(mixToMono(audio), sr);
    expect(whole.onsets.length).toBeGreaterThan(4);
    expect(windows.length).toBeLessThan(length);
    if (channels === 1) expect(spans.some((span, i) => span.from < 256 * found.picks[i].frame)).toBe(true);
    expect(onsetsAtPicks(found, spans, sr)).toEqual(whole);
  });

  it('refuses windows that do not hold the picks exactly', () => {
    const picks = [{ frame: 10, origin: 'wide' as const }];
    const needed = windowsLength(picks, 48000, 96000);
    expect(() => windowSpans(new Float32Array(needed - 1), picks, 48000, 96000)).toThrow(RangeError);
  });
});
