import { toneFile } from '../../test/fixtures/audio/toneFile';
import { sniffSourceRate, sniffSourceRateOf } from './sniffSourceRate';

const text = (s: string) => Array.from(s, (c) => c.charCodeAt(0));
const le32 = (n: number) => [n & 0xff, (n >>> 8) & 0xff, (n >>> 16) & 0xff, n >>> 24];
const be32 = (n: number) => le32(n).reverse();
const bytes = (...parts: number[][]) => Uint8Array.from(parts.flat());
const zeros = (n: number) => new Array<number>(n).fill(0);

const fmtChunk = (rate: number) => [...text('fmt '), ...le32(16), 1, 0, 2, 0, ...le32(rate), ...le32(rate * 4), 4, 0, 16, 0];
const wav = (...chunks: number[][]) => bytes(text('RIFF'), le32(4 + chunks.flat().length), text('WAVE'), ...chunks);

/** COMM body of an AIFF: channels, frames, bits, then the 80-bit rate (exponent, two mantissa words). */
const aiff = (exponent: number, high: number, low: number) =>
  bytes(
    text('FORM'),
    be32(46),
    text('AIFF'),
    text('COMM'),
    be32(18),
    [0, 2, 0, 0, 0, 0, 0, 16],
    [exponent >> 8, exponent & 0xff],
    be32(high),
    be32(low),
  );

const flac = (b18: number, b19: number, b20: number) => bytes(text('fLaC'), [0, 0, 0, 34], zeros(10), [b18, b19, b20], zeros(20));

/** An ID3 tag whose size field says 2048, then filler, then the given bytes. */
const afterTag = (gap: number, ...frames: number[][]) =>
  bytes(text('ID3'), [4, 0, 0, 0, 0, 0x10, 0x00], zeros(2048 + gap), ...frames, zeros(64));
const mpeg1Layer3At44100 = [0xff, 0xfb, 0x90, 0x64];

describe('sniffSourceRate', () => {
  it.each<[string, Uint8Array, number | undefined]>([
    ['fewer than 16 bytes', bytes(mpeg1Layer3At44100, zeros(11)), undefined],
    ['a WAV at 44100 Hz', wav(fmtChunk(44100)), 44100],
    ['a WAV with an odd-sized LIST chunk before "fmt "', wav([...text('LIST'), ...le32(5), ...zeros(5), 0], fmtChunk(96000)), 96000],
    ['a WAV cut right after the "fmt " header', wav(fmtChunk(44100)).slice(0, 20), undefined],
    ['a WAV cut inside the rate field', wav(fmtChunk(44100)).slice(0, 26), undefined],
    ['a WAV whose rate is 0', wav(fmtChunk(0)), undefined],
    ['a WAV without "fmt "', wav([...text('data'), ...le32(4), ...zeros(4)]), undefined],
    ['an AIFF at 44100 Hz', aiff(16398, 44100 * 2 ** 16, 0), 44100],
    ['an AIFF at 88200 Hz', aiff(16399, 44100 * 2 ** 16, 0), 88200],
    ['an AIFF with an endless rate', aiff(0x7fff, 0x80000000, 0), undefined],
    ['an AIFF with a zero rate', aiff(0, 0, 0), undefined],
    ['an AIFF whose COMM is cut short', aiff(16398, 44100 * 2 ** 16, 0).slice(0, 37), undefined],
    ['a FLAC at 96000 Hz', flac(0x17, 0x70, 0x00), 96000],
    ['a FLAC at 44100 Hz', flac(0x0a, 0xc4, 0x42), 44100],
    ['a FLAC with a zero rate', flac(0, 0, 0x0f), undefined],
    ['an MP3 frame right after a 2048-byte ID3 tag', afterTag(0, mpeg1Layer3At44100), 44100],
    ['an MP3 frame at the last position searched', afterTag(8191, mpeg1Layer3At44100), 44100],
    ['an MP3 frame 8192 bytes after the tag', afterTag(8192, mpeg1Layer3At44100), undefined],
    [
      'headers with bitrate index 15, reserved version, layer 0 or rate index 3, then MPEG 2 at 24000 Hz',
      afterTag(0, [0xff, 0xfb, 0xf0, 0], [0xff, 0xeb, 0x90, 0], [0xff, 0xf9, 0x90, 0], [0xff, 0xfb, 0x9c, 0], [0xff, 0xf3, 0x94, 0]),
      24000,
    ],
    ['MPEG 2.5 at 8000 Hz without a tag', bytes(zeros(7), [0xff, 0xe3, 0x98, 0], zeros(8)), 8000],
    ['an M4A holding a frame-like pattern', bytes([0, 0, 0, 0x18], text('ftypM4A '), mpeg1Layer3At44100, zeros(8)), undefined],
    ['an Ogg holding a frame-like pattern', bytes(text('OggS'), mpeg1Layer3At44100, zeros(12)), undefined],
  ])('%s', (_, file, rate) => {
    expect(sniffSourceRate(file)).toBe(rate);
  });

  it.each<[string, string[], number, number | undefined]>([
    ['wav', ['-c:a', 'pcm_s24le'], 96000, 96000],
    ['flac', [], 96000, 96000],
    ['mp3', ['-c:a', 'libmp3lame'], 44100, 44100],
    ['mp3', ['-c:a', 'libmp3lame'], 24000, 24000],
    ['mp3', ['-c:a', 'libmp3lame'], 11025, 11025],
    ['aiff', [], 44100, 44100],
    ['aifc', ['-c:a', 'pcm_f32be'], 88200, 88200],
    ['m4a', ['-c:a', 'aac'], 44100, undefined],
    ['ogg', ['-c:a', 'libvorbis'], 44100, undefined],
  ])('a %s file (%j) at %i Hz', (extension, codec, rate, expected) => {
    expect(sniffSourceRate(toneFile(extension, codec, { rate, seconds: 0.1 }))).toBe(expected);
  });
});

describe('sniffSourceRateOf', () => {
  const listChunk = (size: number) => [...text('LIST'), ...le32(size), ...zeros(size)];

  // A header past the first 64 KiB is read from the whole file; one inside them needs only them.
  it.each<[string, Uint8Array, number | undefined]>([
    ['a WAV with its format chunk first', wav(fmtChunk(44100), listChunk(100_000)), 44100],
    ['a WAV with 100 KB of LIST before its format chunk', wav(listChunk(100_000), fmtChunk(96000)), 96000],
    ['an MP3 behind a 100 KB tag', bytes(text('ID3'), [4, 0, 0], [0, 6, 13, 32], zeros(100_000), mpeg1Layer3At44100, zeros(100)), 44100],
    ['an Ogg file', bytes(text('OggS'), zeros(100_000)), undefined],
  ])('%s: as sniffSourceRate of all of it, from bytes or a file', async (_, file, rate) => {
    expect(sniffSourceRate(file)).toBe(rate);
    expect(await sniffSourceRateOf(file)).toBe(rate);
    expect(await sniffSourceRateOf(new Blob([file.slice()]))).toBe(rate);
  });
});
