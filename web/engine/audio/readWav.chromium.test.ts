import { openEnginePage, type EnginePage } from '../../test/browser';
import { convertFile, toneFile } from '../../test/fixtures/audio/toneFile';

/** A 16-bit stereo file whose samples run through full scale both ways, then the codings made from it. */
function fullScaleWav(): Uint8Array {
  const frames = 600;
  const file = new Uint8Array(44 + frames * 4);
  const view = new DataView(file.buffer);
  const text = (at: number, code: string) => [...code].forEach((ch, i) => view.setUint8(at + i, ch.charCodeAt(0)));
  text(0, 'RIFF');
  view.setUint32(4, 36 + frames * 4, true);
  text(8, 'WAVE');
  text(12, 'fmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, 2, true);
  view.setUint32(24, 44100, true);
  view.setUint32(28, 44100 * 4, true);
  view.setUint16(32, 4, true);
  view.setUint16(34, 16, true);
  text(36, 'data');
  view.setUint32(40, frames * 4, true);
  for (let f = 0; f < frames; f++) {
    const ramp = Math.round(-32768 + (65535 * f) / (frames - 1));
    view.setInt16(44 + 4 * f, ramp, true);
    view.setInt16(46 + 4 * f, f % 3 === 0 ? 32767 : f % 3 === 1 ? -32768 : ((f * 7919) % 65536) - 32768, true);
  }
  return file;
}

/** A chunk of the given code and size (odd sizes get their pad byte). */
function chunk(code: string, size: number): Uint8Array {
  const out = new Uint8Array(8 + size + (size % 2));
  const view = new DataView(out.buffer);
  [...code].forEach((ch, i) => view.setUint8(i, ch.charCodeAt(0)));
  view.setUint32(4, size, true);
  out.fill(0x5a, 8, 8 + size);
  return out;
}

/** The file with chunks inserted before its "fmt " chunk and before its "data" chunk (44-byte headers only). */
function withChunks(file: Uint8Array, beforeFormat: Uint8Array[], beforeData: Uint8Array[]): Uint8Array {
  const parts = [file.subarray(0, 12), ...beforeFormat, file.subarray(12, 36), ...beforeData, file.subarray(36)];
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  parts.reduce((at, p) => (out.set(p, at), at + p.length), 0);
  new DataView(out.buffer).setUint32(4, out.length - 8, true);
  return out;
}

function withDataSize(file: Uint8Array, size: number, at = 40): Uint8Array {
  const out = file.slice();
  new DataView(out.buffer).setUint32(at, size, true);
  return out;
}

const fullScale = fullScaleWav();
const files: [string, Uint8Array][] = [
  ['16-bit stereo, full scale both ways', fullScale],
  ['24-bit stereo, full scale both ways', convertFile(fullScale, 'wav', ['-c:a', 'pcm_s24le'])],
  ['32-bit integer stereo, full scale both ways', convertFile(fullScale, 'wav', ['-c:a', 'pcm_s32le'])],
  ['32-bit float stereo, full scale both ways', convertFile(fullScale, 'wav', ['-c:a', 'pcm_f32le'])],
  ['16-bit mono tone at 48 kHz', toneFile('wav', [], { rate: 48000, channels: 1 })],
  ['24-bit mono tone', toneFile('wav', ['-c:a', 'pcm_s24le'], { channels: 1 })],
  ['float tone over 1.0', toneFile('wav', ['-c:a', 'pcm_f32le', '-af', 'volume=8'], { channels: 1 })],
  ['24-bit six-channel tone (extensible format)', toneFile('wav', ['-c:a', 'pcm_s24le'], { channels: 6 })],
  ['odd LIST chunk before "fmt " and a chunk before "data"', withChunks(fullScale, [chunk('LIST', 27)], [chunk('fact', 4), chunk('junk', 9)])],
  ['data size of 0 (runs to the end)', withDataSize(fullScale, 0)],
  ['data size past the end of the file', withDataSize(fullScale, 1 << 20)],
  ['a last frame cut short', fullScale.subarray(0, fullScale.length - 3)],
];

interface Comparison {
  read: boolean;
  channels: number;
  length: number;
  engineLength: number;
  differing: number;
}

describe('readWav against the engine decoder in headless Chromium', () => {
  let engine: EnginePage;

  beforeAll(async () => {
    engine = await openEnginePage();
  });
  afterAll(async () => {
    await engine?.close();
  });

  it.each(files)('%s: the same samples', async (_, file) => {
    const result: Comparison = await engine.page.evaluate(async (data) => {
      const { wavLayout, readWavFrames } = await window.engineImport('/engine/audio/readWav.ts');
      const bytes = Uint8Array.from(data);
      const layout = wavLayout(bytes, bytes.length);
      const decoded: AudioBuffer = await new OfflineAudioContext(1, 1, layout?.sampleRate ?? 44100).decodeAudioData(bytes.slice().buffer);
      if (!layout) return { read: false, channels: 0, length: 0, engineLength: decoded.length, differing: -1 };
      const channels = Array.from({ length: layout.channelCount }, () => new Float32Array(layout.frames));
      const length = readWavFrames(bytes.subarray(layout.dataOffset), layout, channels);
      let differing = 0;
      channels.forEach((samples, c) => {
        const expected = decoded.getChannelData(c);
        for (let i = 0; i < Math.min(length, expected.length); i++) if (!Object.is(samples[i], expected[i])) differing++;
      });
      return { read: true, channels: layout.channelCount, length, engineLength: decoded.length, differing };
    }, Array.from(file));
    expect(result).toEqual({
      read: true,
      channels: expect.any(Number),
      length: result.engineLength,
      engineLength: result.engineLength,
      differing: 0,
    });
  });
});
