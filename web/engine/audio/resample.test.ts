import { AudioBuffer as NodeAudioBuffer, OfflineAudioContext as NodeOfflineAudioContext } from 'node-web-audio-api';
import { toneFrequency } from '../../test/fixtures/audio/toneFile';
import { resample } from './resample';

function tone(channels: number, length: number, sampleRate: number): AudioBuffer {
  const buffer = new NodeAudioBuffer({ length, sampleRate, numberOfChannels: channels });
  for (let c = 0; c < channels; c++) {
    buffer.copyToChannel(
      Float32Array.from({ length }, (_, i) => Math.sin((2 * Math.PI * 440 * i) / sampleRate)),
      c,
    );
  }
  return buffer as unknown as AudioBuffer;
}

describe('resample', () => {
  beforeEach(() => void vi.stubGlobal('OfflineAudioContext', NodeOfflineAudioContext));
  afterEach(() => void vi.unstubAllGlobals());

  it('returns the same buffer at its own rate', async () => {
    const buffer = tone(2, 100, 48000);
    expect(await resample(buffer, 48000)).toBe(buffer);
  });

  it.each([
    [2, 44100, 44100, 96000, 96000],
    [3, 4410, 44100, 48000, 4800],
    [1, 1000, 44100, 48000, 1089],
    [1, 1, 96000, 44100, 1],
  ])('%i channels of %i frames at %i Hz become %i Hz, %i frames', async (channels, length, from, to, frames) => {
    const audio = await resample(tone(channels, length, from), to);
    expect([audio.sampleRate, audio.numberOfChannels, audio.length]).toEqual([to, channels, frames]);
    if (length >= 4410) expect(toneFrequency(audio.getChannelData(channels - 1), to)).toBeCloseTo(440, -1);
  });
});
