import type { Voice } from '../types';
import { buildAudio, noise, placeSteps, rockBar, scoreOnsets, stepHits, synthKit, type Shot } from '../../test/fixtures/analysis/synth';
import { loadShot } from '../../test/fixtures/analysis/samples';
import { detectOnsets } from './onsets';
import { plainAudio } from './plainAudio';

/** 64 samples of loud noise: short enough to sit inside one hop. */
const burst: Shot = [Float32Array.from({ length: 64 }, noise(3))];

describe('detectOnsets: what it never reports', () => {
  it.each([
    ['silence', 48000, new Float32Array(96000)],
    ['a buffer of 1023 samples', 44100, Float32Array.from({ length: 1023 }, noise(5))],
    ['a buffer of 100 samples', 44100, Float32Array.from({ length: 100 }, noise(5))],
  ])('finds no onsets in %s', (_, sr, samples) => {
    const { onsets, flux, fluxHopSec } = detectOnsets(plainAudio([samples], sr));
    expect(onsets).toEqual([]);
    expect(flux).toHaveLength(Math.max(1, Math.floor((samples.length - 512) / 256) + 1));
    expect(fluxHopSec).toBe(256 / sr);
  });

  it('keeps silence all zero in the flux', () => {
    expect(detectOnsets(plainAudio([new Float32Array(9000)], 44100)).flux.every((v) => v === 0)).toBe(true);
  });

  it('does not report a hit inside the first frame', () => {
    const audio = buildAudio(44100, 20000, 1, [
      { at: 0, shot: burst },
      { at: 10000, shot: burst },
    ]);
    expect(detectOnsets(audio).onsets.map((o) => o.time)).toEqual([(256 * 38) / 44100]);
  });
});

describe('detectOnsets: timing', () => {
  it.each([44100, 48000])('puts a short hit at the first frame that holds it, frame 1 the earliest, at %d Hz', (sr) => {
    // A hit 256..448 samples into frame q lies in frames q and q + 1, not q − 1.
    const frames = [1, 20, 60, 100];
    const offsets = [264, 256, 300, 447];
    const hits = frames.map((q, i) => ({ at: 256 * q + offsets[i], shot: burst }));
    const { onsets } = detectOnsets(buildAudio(sr, 40000, 2, hits));
    expect(onsets.map((o) => o.time)).toEqual(frames.map((q) => (256 * q) / sr));
  });

  it('keeps onsets in ascending time, none shared', () => {
    const sr = 44100;
    const steps = placeSteps(rockBar, 2, 137, sr, 777);
    const { onsets } = detectOnsets(buildAudio(sr, 4 * sr, 2, stepHits(steps, synthKit(sr))));
    for (let i = 1; i < onsets.length; i++) expect(onsets[i].time).toBeGreaterThan(onsets[i - 1].time);
  });
});

describe('detectOnsets: options', () => {
  const sr = 48000;
  const steps = placeSteps(rockBar, 2, 110, sr, 2000);
  const audio = buildAudio(sr, 5 * sr, 2, stepHits(steps, synthKit(sr)));
  const plain = detectOnsets(audio);

  it('layers voices by default and only when not switched off', () => {
    expect(plain.onsets.some((o) => o.voices.length > 1)).toBe(true);
    expect(detectOnsets(audio, { layered: undefined })).toEqual(plain);
    const single = detectOnsets(audio, { layered: false }).onsets;
    expect(single.every((o) => o.voices.length === 1 && o.voices[0] === o.band)).toBe(true);
  });

  it('overrides the voice gains key by key', () => {
    const { onsets } = detectOnsets(audio, { gains: { hat: 0 } });
    const played = new Set(onsets.flatMap((o) => o.voices));
    expect([...played].sort()).toEqual(['low', 'mid']);
  });

  it('takes the default sensitivity for a missing or unreadable value', () => {
    expect(detectOnsets(audio, { sensitivity: 0.5 })).toEqual(plain);
    expect(detectOnsets(audio, { sensitivity: Number.NaN })).toEqual(plain);
    expect(detectOnsets(audio, { sensitivity: 1 }).onsets.length).toBeGreaterThanOrEqual(plain.onsets.length);
  });
});

describe('detectOnsets: known drums', () => {
  it.each([44100, 48000])('finds every synthetic hit within 10 ms and names its voices, at %d Hz', (sr) => {
    const steps = placeSteps(rockBar, 2, 120, sr, 1000);
    const { onsets } = detectOnsets(buildAudio(sr, Math.round(4.2 * sr), 2, stepHits(steps, synthKit(sr))));
    const score = scoreOnsets(onsets, steps, sr);
    console.log(`synthetic kit at ${sr} Hz:`, score);
    expect(score).toMatchObject({ found: steps.length, allVoices: steps.length, mainVoice: steps.length, extra: 0 });
  });

  const kits: [string, string, string][] = [
    ['drum_heavy_kick', 'drum_snare_hard', 'drum_cymbal_closed'],
    ['bd_fat', 'sn_dolf', 'drum_cymbal_closed'],
    ['bd_808', 'sn_generic', 'drum_cymbal_pedal'],
  ];

  it('finds recorded hits laid at exact samples within 10 ms, with few extras and mostly the right voices', async () => {
    const sr = 44100;
    const total = { steps: 0, found: 0, allVoices: 0, mainVoice: 0, extra: 0 };
    for (const names of kits) {
      const [low, mid, high] = await Promise.all(names.map(loadShot));
      const kit: Record<Voice, Shot> = { low, mid, high };
      for (const bpm of [90, 120]) {
        const steps = placeSteps(rockBar, 2, bpm, sr, 3000);
        const audio = buildAudio(sr, steps[steps.length - 1].at + sr, 2, stepHits(steps, kit));
        const score = scoreOnsets(detectOnsets(audio).onsets, steps, sr);
        console.log(`${names.join(' + ')} at ${bpm} BPM:`, score);
        expect(score.found).toBeGreaterThanOrEqual(steps.length - 1);
        for (const key of Object.keys(total) as (keyof typeof total)[]) total[key] += score[key];
      }
    }
    console.log('recorded kits in total:', total);
    expect(total.found).toBeGreaterThanOrEqual(0.95 * total.steps);
    expect(total.extra).toBeLessThanOrEqual(0.15 * total.steps);
    expect(total.allVoices).toBeGreaterThanOrEqual(0.9 * total.found);
    expect(total.mainVoice).toBeGreaterThanOrEqual(0.8 * total.found);
  });
});
