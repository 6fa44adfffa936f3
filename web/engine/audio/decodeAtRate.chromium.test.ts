import { openEnginePage, type EnginePage } from '../../test/browser';
import { toneFile, toneFrequency } from '../../test/fixtures/audio/toneFile';

interface Decoded {
  sampleRate: number;
  channels: number;
  length: number;
  samples: number[];
  bytesKept: number;
}

const seconds = 0.3;
const files: [string, string, string[], { rate?: number; channels?: number }][] = [
  ['16-bit WAV', 'wav', [], {}],
  ['mono 24-bit WAV at 96 kHz', 'wav', ['-c:a', 'pcm_s24le'], { rate: 96000, channels: 1 }],
  ['FLAC', 'flac', [], {}],
  ['MP3', 'mp3', ['-c:a', 'libmp3lame'], {}],
  ['M4A', 'm4a', ['-c:a', 'aac'], {}],
  ['Ogg Vorbis', 'ogg', ['-c:a', 'libvorbis'], {}],
  ['16-bit AIFF', 'aiff', [], {}],
  ['mono 24-bit AIFF', 'aiff', ['-c:a', 'pcm_s24be'], { channels: 1 }],
  ['float AIFF-C', 'aifc', ['-c:a', 'pcm_f32be'], {}],
  ['little-endian AIFF-C at 96 kHz', 'aifc', ['-c:a', 'pcm_s16le'], { rate: 96000 }],
];
const lossy = new Set(['MP3', 'M4A', 'Ogg Vorbis']);

describe('decodeAtRate in headless Chromium', () => {
  let engine: EnginePage;
  const consoleLines: string[] = [];

  beforeAll(async () => {
    engine = await openEnginePage();
    engine.page.on('console', (message) => consoleLines.push(message.text()));
  });
  afterAll(async () => {
    await engine?.close();
  });

  function decodeInPage(file: Uint8Array, rate: number): Promise<Decoded> {
    return engine.page.evaluate(
      async ({ data, rate }) => {
        const { decodeAtRate } = await window.engineImport('/engine/audio/decodeAtRate.ts');
        const bytes = Uint8Array.from(data);
        const audio: AudioBuffer = await decodeAtRate(bytes, rate);
        const samples = Array.from(audio.getChannelData(audio.numberOfChannels - 1));
        return { sampleRate: audio.sampleRate, channels: audio.numberOfChannels, length: audio.length, samples, bytesKept: bytes.byteLength };
      },
      { data: Array.from(file), rate },
    );
  }

  describe.each(files)('a %s', (name, extension, codec, options) => {
    const file = toneFile(extension, codec, { seconds, ...options });
    it.each([44100, 96000])('at %i Hz', async (rate) => {
      consoleLines.length = 0;
      const audio = await decodeInPage(file, rate);
      expect({ rate: audio.sampleRate, channels: audio.channels, bytesKept: audio.bytesKept }).toEqual({
        rate,
        channels: options.channels ?? 2,
        bytesKept: file.length,
      });
      expect(Math.abs(audio.length - seconds * rate)).toBeLessThanOrEqual(lossy.has(name) ? 0.01 * rate : 2);
      expect(toneFrequency(audio.samples, rate)).toBeCloseTo(440, -1);
      expect(consoleLines.filter((line) => line.startsWith('offline decode failed'))).toEqual([]);
    });
  });

  it('fails with the engine error after retrying data that nothing decodes', async () => {
    consoleLines.length = 0;
    const garbage = Uint8Array.from({ length: 4096 }, (_, i) => (i * 37) & 0xff);
    await expect(decodeInPage(garbage, 48000)).rejects.toThrow(/EncodingError|decode/i);
    expect(consoleLines.filter((line) => line.startsWith('offline decode failed, retrying on AudioContext:'))).toHaveLength(1);
  });
});
