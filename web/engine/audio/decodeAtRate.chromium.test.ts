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

  // A capture at the host's rate: 16-bit stereo at 44.1 kHz, long enough to be decoded in pieces.
  it.each([
    ['four pieces', false],
    ['the whole file after a piece fails', true],
  ])('decodes a 20 s WAV at 44.1 kHz as the engine decodes it whole: %s', async (_, pieceFails) => {
    const result = await engine.page.evaluate(async (pieceFails) => {
      const { decodeAtRate } = await window.engineImport('/engine/audio/decodeAtRate.ts');
      const { encodeWav } = await window.engineImport('/engine/audio/encodeWav.ts');
      Object.defineProperty(navigator, 'hardwareConcurrency', { value: 4, configurable: true });
      const sampleRate = 44100;
      const length = 20 * sampleRate;
      const source = new AudioBuffer({ numberOfChannels: 2, length, sampleRate });
      for (let c = 0; c < 2; c++) {
        const samples = source.getChannelData(c);
        for (let i = 0; i < length; i++) samples[i] = 0.8 * Math.sin(i * (0.01 + c * 0.003 + i * 1e-8)) * Math.exp(-((i % 20000) / 4000));
      }
      const file: Uint8Array = encodeWav(source, 16);
      const whole: AudioBuffer = await new OfflineAudioContext(2, 1, 48000).decodeAudioData(file.slice().buffer);

      const engineDecode = BaseAudioContext.prototype.decodeAudioData;
      let decodes = 0;
      BaseAudioContext.prototype.decodeAudioData = function (this: BaseAudioContext, ...args: Parameters<typeof engineDecode>) {
        decodes++;
        if (pieceFails && decodes === 2) return Promise.reject(new DOMException('refused', 'EncodingError'));
        return engineDecode.apply(this, args);
      };
      try {
        const audio: AudioBuffer = await decodeAtRate(file, 48000);
        let worst = 0;
        for (let c = 0; c < 2; c++) {
          const a = audio.getChannelData(c);
          const b = whole.getChannelData(c);
          for (let i = 0; i < Math.min(a.length, b.length); i++) worst = Math.max(worst, Math.abs(a[i] - b[i]));
        }
        return { decodes, shape: [audio.sampleRate, audio.numberOfChannels, audio.length], whole: [48000, 2, whole.length], worst };
      } finally {
        BaseAudioContext.prototype.decodeAudioData = engineDecode;
      }
    }, pieceFails);
    expect(result.shape).toEqual(result.whole);
    expect(result.decodes).toBe(pieceFails ? 5 : 4);
    // The product's engine gives the whole decode to the bit; this one may differ by a rounding step.
    expect(result.worst).toBeLessThanOrEqual(2 ** -22);
  });

  it('fails with the engine error after retrying data that nothing decodes', async () => {
    consoleLines.length = 0;
    const garbage = Uint8Array.from({ length: 4096 }, (_, i) => (i * 37) & 0xff);
    await expect(decodeInPage(garbage, 48000)).rejects.toThrow(/EncodingError|decode/i);
    expect(consoleLines.filter((line) => line.startsWith('offline decode failed, retrying on AudioContext:'))).toHaveLength(1);
  });
});
