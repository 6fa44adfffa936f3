import { openEnginePage, type EnginePage } from '../../test/browser';
import { drumLoopFiles } from '../../test/fixtures/audio/drumLoop';
import { hopSize } from '../analysis/frames';

interface Decoded {
  length: number;
  /** Frames the engine's own decoder gives, before any cut of ours. */
  engineLength: number;
  onsets: number[];
}

describe('an MP3 loop in headless Chromium', () => {
  let engine: EnginePage;

  beforeAll(async () => {
    engine = await openEnginePage();
  });
  afterAll(async () => {
    await engine?.close();
  });

  function decodeInPage(file: Uint8Array, rate: number): Promise<Decoded> {
    return engine.page.evaluate(
      async ({ base64, rate }) => {
        const { decodeAtRate } = await window.engineImport('/engine/audio/decodeAtRate.ts');
        const { detectOnsets } = await window.engineImport('/engine/analysis/onsets.ts');
        const bytes = Uint8Array.from(atob(base64), (ch) => ch.charCodeAt(0));
        const audio: AudioBuffer = await decodeAtRate(bytes, rate);
        const raw = await new OfflineAudioContext(2, 1, rate).decodeAudioData(bytes.slice().buffer);
        const onsets: number[] = detectOnsets(audio).onsets.map((onset: { time: number }) => onset.time);
        return { length: audio.length, engineLength: raw.length, onsets };
      },
      { base64: Buffer.from(file).toString('base64'), rate },
    );
  }

  const { wav, mp3 } = drumLoopFiles(48000);

  it.each([48000, 44100])(
    'gives the onsets of its WAV original at %i Hz, the engine having cut the gap itself',
    { timeout: 180_000 },
    async (rate) => {
      const [fromWav, fromMp3] = [await decodeInPage(wav, rate), await decodeInPage(mp3, rate)];
      expect(fromMp3.engineLength).toBe(fromMp3.length);
      expect(Math.abs(fromMp3.length - fromWav.length)).toBeLessThanOrEqual(1);
      expect(fromMp3.onsets).toHaveLength(fromWav.onsets.length);
      fromMp3.onsets.forEach((time, i) => expect(Math.abs(time - fromWav.onsets[i])).toBeLessThanOrEqual((2 * hopSize) / rate));
    },
  );
});
