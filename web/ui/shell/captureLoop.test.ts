import { plainAudio } from '../../engine/analysis/plainAudio';
import { phraseTake, rockBar, type Pattern } from '../../test/fixtures/analysis/synth';
import { mixToMono } from '../../engine/analysis/mono';
import { engineJobs } from '../workers/engineJobs';
import { captureLoop } from './captureLoop';

const sr = 48000;
const plainBuffer = (channels: number, length: number, rate: number) =>
  plainAudio(
    Array.from({ length: channels }, () => new Float32Array(length)),
    rate,
  );
const fill: Pattern = rockBar.map((voices, i) => (i >= 12 ? ['mid'] : voices));

describe('captureLoop', () => {
  it('cuts the loop at the host tempo and names it with its bars', () => {
    const take = phraseTake([rockBar, rockBar, rockBar, fill], 97.5, 0.4, 7.4, sr);
    const { name, audio, bpm, status } = captureLoop(1, take, 97.5, plainBuffer);
    expect({ name, bpm, status }).toEqual({ name: 'DAW capture 1 · auto-loop 4 bars', bpm: 97.5, status: 'captured · 4 bars at 98 BPM' });
    expect(audio.length).toBeCloseTo((4 * 240 * sr) / 97.5, -1);
  });

  it('falls back to 120 BPM and the whole capture when there is neither tempo nor loop', () => {
    const silence = plainAudio([new Float32Array(3 * sr), new Float32Array(3 * sr)], sr);
    const { name, audio, bpm, status } = captureLoop(2, silence, 0, plainBuffer);
    expect({ name, bpm, status }).toEqual({ name: 'DAW capture 2', bpm: 120, status: 'captured · 120 BPM' });
    expect(audio).toBe(silence);
  });

  it('estimates the tempo when the host reported none', () => {
    const take = phraseTake([rockBar], 100, 0, 6, sr);
    const { bpm } = captureLoop(3, take, 0, plainBuffer);
    expect(bpm).toBeGreaterThan(97);
    expect(bpm).toBeLessThan(103);
  });

  it.each([
    ['at the host tempo', 97.5],
    ['with the tempo estimated', 0],
  ])('finds the same loop, %s, from the mono mix a worker gets', (_, hostBpm) => {
    const take = phraseTake([rockBar, rockBar, rockBar, fill], 97.5, 0.4, 7.4, sr);
    const found = engineJobs.capture({ audio: { sampleRate: sr, mono: mixToMono(take) }, hostBpm });
    const there = captureLoop(4, take, hostBpm, plainBuffer, found);
    const here = captureLoop(4, take, hostBpm, plainBuffer);
    expect({ ...there, audio: null }).toEqual({ ...here, audio: null });
    const samples = here.audio.getChannelData(1);
    expect(there.audio.getChannelData(1).filter((v, i) => v !== samples[i]).length).toBe(0);
  });
});
