import { OfflineAudioContext as NodeOfflineAudioContext } from 'node-web-audio-api';
import { drumLoopFiles } from '../../test/fixtures/audio/drumLoop';
import { convertFile, toneFile } from '../../test/fixtures/audio/toneFile';
import { detectOnsets } from '../analysis/onsets';
import { hopSize } from '../analysis/frames';
import { decodeAtRate } from './decodeAtRate';
import { musicSpan, readEncoderGap } from './encoderGap';

describe('readEncoderGap', () => {
  // LAME's encoder delay is 576 frames; gapless decoders add 529 of their own.
  it.each<[string, number, number, string[]]>([
    ['a stereo CBR file at 48 kHz', 48000, 2, []],
    ['a mono CBR file at 44.1 kHz', 44100, 1, []],
    ['a VBR file (Xing) at 44.1 kHz', 44100, 2, ['-q:a', '2']],
    ['an MPEG 2 file at 24 kHz', 24000, 2, []],
    ['an MPEG 2.5 mono file at 11.025 kHz', 11025, 1, []],
  ])('reads %s', (_, rate, channels, args) => {
    const file = toneFile('mp3', ['-c:a', 'libmp3lame', ...args], { rate, channels, seconds: 0.4 });
    expect(readEncoderGap(file)).toEqual({ sampleRate: rate, start: 1105, length: rate * 0.4 });
  });

  it.each<[string, () => Uint8Array]>([
    ['an MP3 without the Info header', () => toneFile('mp3', ['-c:a', 'libmp3lame', '-write_xing', '0'])],
    ['a WAV', () => toneFile('wav')],
    ['a cut-off MP3', () => toneFile('mp3', ['-c:a', 'libmp3lame']).slice(0, 200)],
    ['no bytes', () => new Uint8Array(0)],
  ])('gives none for %s', (_, file) => {
    expect(readEncoderGap(file())).toBeUndefined();
  });
});

describe('musicSpan', () => {
  const gap = { sampleRate: 48000, start: 1105, length: 14400 };
  it.each([
    ['an engine that kept the gap (all 14 frames)', 16128, 48000, { start: 1105, length: 14400 }],
    ['an engine that kept the gap, at twice the rate', 32256, 96000, { start: 2210, length: 28800 }],
    ['an engine that kept the front gap only', 15505, 48000, { start: 1105, length: 14400 }],
    ['an engine that kept the gap, at 44.1 kHz', 14818, 44100, { start: 1015, length: 13230 }],
    ['an engine that removed it', 14400, 48000, undefined],
    ['an engine that removed it, a frame off after resampling', 13231, 44100, undefined],
  ])('%s', (_, decodedLength, decodedRate, span) => {
    expect(musicSpan(gap, decodedLength, decodedRate)).toEqual(span);
  });
});

describe('decodeAtRate of an MP3 on an engine that keeps the gap', () => {
  beforeEach(() => vi.stubGlobal('OfflineAudioContext', NodeOfflineAudioContext));
  afterEach(() => vi.unstubAllGlobals());

  it.each([48000, 44100])('finds the onsets of the WAV it was made from, at %i Hz', async (rate) => {
    const { wav, mp3 } = drumLoopFiles(48000);
    const [fromWav, fromMp3] = await Promise.all([decodeAtRate(wav, rate), decodeAtRate(mp3, rate)]);
    expect(Math.abs(fromMp3.length - fromWav.length)).toBeLessThanOrEqual(1);
    const wavOnsets = detectOnsets(fromWav).onsets.map((onset) => onset.time);
    const mp3Onsets = detectOnsets(fromMp3).onsets.map((onset) => onset.time);
    expect(mp3Onsets).toHaveLength(wavOnsets.length);
    mp3Onsets.forEach((time, i) => expect(Math.abs(time - wavOnsets[i])).toBeLessThanOrEqual((2 * hopSize) / rate));
  });

  it('leaves an MP3 without the header as decoded', async () => {
    const mp3 = convertFile(toneFile('wav', [], { rate: 48000 }), 'mp3', ['-c:a', 'libmp3lame', '-write_xing', '0']);
    expect((await decodeAtRate(mp3, 48000)).length % 1152).toBe(0);
  });
});
