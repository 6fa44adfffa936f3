import { OfflineAudioContext as NodeOfflineAudioContext } from 'node-web-audio-api';
import { toneFile, toneFrequency } from '../../test/fixtures/audio/toneFile';
import { decodeAtRate } from './decodeAtRate';

describe('decodeAtRate', () => {
  beforeEach(() => {
    vi.stubGlobal('OfflineAudioContext', NodeOfflineAudioContext);
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it.each<[string, number, string, string[], number]>([
    ['a mono WAV at 44100 Hz', 48000, 'wav', [], 1],
    ['a stereo WAV at 44100 Hz', 96000, 'wav', [], 2],
    ['a 16-bit AIFF, which the engine refuses,', 96000, 'aiff', [], 2],
    ['a float AIFF-C at its own rate', 44100, 'aifc', ['-c:a', 'pcm_f32be'], 1],
  ])('decodes %s at %i Hz', async (_, rate, extension, codec, channels) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const file = toneFile(extension, codec, { channels, seconds: 0.3 });
    const audio = await decodeAtRate(file, rate);
    expect({ rate: audio.sampleRate, channels: audio.numberOfChannels }).toEqual({ rate, channels });
    expect(Math.abs(audio.length - 0.3 * rate)).toBeLessThanOrEqual(1);
    expect(toneFrequency(audio.getChannelData(channels - 1), rate)).toBeCloseTo(440, -1);
    expect(warn).not.toHaveBeenCalled();
  });

  /** A realtime context at 44100 Hz backed by the Node engine, whose close is watched. */
  function installRealtime(decode?: () => Promise<AudioBuffer>) {
    const close = vi.fn(() => Promise.resolve());
    vi.stubGlobal(
      'AudioContext',
      class extends NodeOfflineAudioContext {
        constructor() {
          super(2, 1, 44100);
          if (decode) this.decodeAudioData = decode as never;
        }
        close = close;
      },
    );
    return close;
  }

  it('retries on a realtime context when the offline decode fails, resamples its result and closes it', async () => {
    vi.stubGlobal(
      'OfflineAudioContext',
      class extends NodeOfflineAudioContext {
        decodeAudioData(): Promise<never> {
          return Promise.reject(new Error('refused'));
        }
      },
    );
    const close = installRealtime();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const audio = await decodeAtRate(toneFile('wav', [], { rate: 22050, channels: 1 }), 48000);
    expect(warn).toHaveBeenCalledWith('offline decode failed, retrying on AudioContext:', expect.objectContaining({ message: 'refused' }));
    expect([audio.sampleRate, audio.numberOfChannels, audio.length]).toEqual([48000, 1, Math.ceil(0.3 * 48000)]);
    expect(toneFrequency(audio.getChannelData(0), 48000)).toBeCloseTo(440, -1);
    expect(close).toHaveBeenCalledOnce();
  });

  it('gives the second error to the caller and still closes the realtime context', async () => {
    const close = installRealtime(() => Promise.reject(new Error('realtime refused')));
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await expect(decodeAtRate(Uint8Array.from([1, 2, 3, 4]), 48000)).rejects.toThrow('realtime refused');
    expect(close).toHaveBeenCalledOnce();
  });

  it.each<[string, Uint8Array | Blob]>([
    ['bytes', new Uint8Array(0)],
    ['a file', new File([], 'empty.wav', { type: 'audio/wav' })],
  ])('refuses empty %s without asking an engine, which may never answer', async (_, source) => {
    const never = vi.fn(() => new Promise<AudioBuffer>(() => undefined));
    vi.stubGlobal(
      'OfflineAudioContext',
      class extends NodeOfflineAudioContext {
        decodeAudioData = never as never;
      },
    );
    installRealtime(never);
    await expect(decodeAtRate(source, 48000)).rejects.toThrow('the file is empty');
    expect(never).not.toHaveBeenCalled();
  });

  it('refuses a WAV without frames, which an engine may decode to an empty buffer', async () => {
    const tone = toneFile('wav');
    const dataAt = new TextDecoder().decode(tone.subarray(0, 128)).indexOf('data');
    const header = tone.slice(0, dataAt + 8);
    new DataView(header.buffer).setUint32(dataAt + 4, 0, true);
    vi.stubGlobal(
      'OfflineAudioContext',
      class extends NodeOfflineAudioContext {
        decodeAudioData = (() => Promise.resolve({ length: 0, numberOfChannels: 1, sampleRate: 48000 })) as never;
      },
    );
    await expect(decodeAtRate(header, 48000)).rejects.toThrow('the file holds no audio');
  });
});
