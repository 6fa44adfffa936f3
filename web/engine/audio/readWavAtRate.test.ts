import { OfflineAudioContext as NodeOfflineAudioContext } from 'node-web-audio-api';
import { readWavFrames, wavLayout } from './readWav';
import { readWavAtRate } from './readWavAtRate';

/**
 * A file whose engine has no byte stream to read it through, so that it is read a range at a
 * time; each range gives up its memory by being detached, so one used after that reads nothing.
 */
class RangeOnlyBlob extends Blob {
  static ranges = 0;
  static released = 0;
  slice(start?: number, end?: number): RangeOnlyBlob {
    return new RangeOnlyBlob([super.slice(start, end)]);
  }
  stream(): ReadableStream<Uint8Array<ArrayBuffer>> {
    return new ReadableStream();
  }
  async arrayBuffer(): Promise<ArrayBuffer> {
    RangeOnlyBlob.ranges++;
    const buffer = await super.arrayBuffer();
    const transfer = () => {
      RangeOnlyBlob.released++;
      structuredClone(buffer, { transfer: [buffer] });
      return new ArrayBuffer(0);
    };
    return Object.assign(buffer, { transfer });
  }
}

/** A WAV of the given coding whose samples are a fixed pseudo-random byte pattern. */
function wavFile(tag: number, bits: number, channels: number, frames: number, rate: number): Uint8Array<ArrayBuffer> {
  const frameBytes = (channels * bits) / 8;
  const file = new Uint8Array(44 + frames * frameBytes);
  const view = new DataView(file.buffer);
  const text = (at: number, code: string) => [...code].forEach((ch, i) => view.setUint8(at + i, ch.charCodeAt(0)));
  text(0, 'RIFF');
  view.setUint32(4, file.length - 8, true);
  text(8, 'WAVE');
  text(12, 'fmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, tag, true);
  view.setUint16(22, channels, true);
  view.setUint32(24, rate, true);
  view.setUint32(28, rate * frameBytes, true);
  view.setUint16(32, frameBytes, true);
  view.setUint16(34, bits, true);
  text(36, 'data');
  view.setUint32(40, frames * frameBytes, true);
  let seed = 12345;
  for (let i = 44; i < file.length; i++) {
    seed = (seed * 1103515245 + 12345) >>> 0;
    file[i] = seed >>> 24;
  }
  // Floats stay finite: the exponent byte of every sample is kept below the top.
  if (tag === 3) for (let i = 47; i < file.length; i += 4) file[i] &= 0x3f;
  return file;
}

describe('readWavAtRate', () => {
  beforeEach(() => {
    vi.stubGlobal('OfflineAudioContext', NodeOfflineAudioContext);
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  // Long enough to take several reads of the file and many slices, with frames that do not divide the read size.
  it.each([
    ['24-bit stereo', 1, 24, 2, 1_400_003],
    // Past the size whose memory is made ready ahead once one such buffer has been made: the later reads.
    ['16-bit stereo', 1, 16, 2, 2_200_001],
    ['16-bit six-channel', 1, 16, 6, 1_200_001],
    ['float mono', 3, 32, 1, 300_007],
  ])(
    'reads a long %s file, from bytes or from a file, with or without its byte stream, as one read of all of it would',
    async (_, tag, bits, channels, frames) => {
      const file = wavFile(tag, bits, channels, frames, 44100);
      const layout = wavLayout(file, file.length)!;
      const whole = Array.from({ length: channels }, () => new Float32Array(frames));
      readWavFrames(file.subarray(layout.dataOffset), layout, whole);
      RangeOnlyBlob.ranges = 0;
      RangeOnlyBlob.released = 0;
      for (const source of [file, new Blob([file]), new RangeOnlyBlob([file])]) {
        const audio = (await readWavAtRate(source, 44100))!;
        expect([audio.numberOfChannels, audio.length, audio.sampleRate]).toEqual([channels, frames, 44100]);
        const differing = whole.map((samples, c) => {
          const read = audio.getChannelData(c);
          return samples.filter((v, i) => !Object.is(v, read[i])).length;
        });
        expect(differing).toEqual(whole.map(() => 0));
      }
      // Read a range at a time after the head: every range but the last given up once used.
      expect(RangeOnlyBlob.released).toBe(RangeOnlyBlob.ranges - 2);
    },
  );

  it('reads two files at once, each as it would be read alone', async () => {
    const files = [wavFile(1, 24, 2, 700_001, 44100), wavFile(3, 32, 1, 600_011, 44100)];
    const alone = files.map((file) => {
      const layout = wavLayout(file, file.length)!;
      const channels = Array.from({ length: layout.channelCount }, () => new Float32Array(layout.frames));
      readWavFrames(file.subarray(layout.dataOffset), layout, channels);
      return channels;
    });
    const together = await Promise.all(files.map((file) => readWavAtRate(new Blob([file]), 44100)));
    const differing = together.map((audio, k) =>
      alone[k].map((samples, c) => {
        const read = audio!.getChannelData(c);
        return samples.filter((v, i) => !Object.is(v, read[i])).length;
      }),
    );
    expect(differing).toEqual([[0, 0], [0]]);
  });

  it.each([
    ['a WAV at another rate, which the engine converts', wavFile(1, 16, 2, 100, 96000)],
    ['8-bit samples', wavFile(1, 8, 1, 100, 44100)],
    ['a WAV without frames', wavFile(1, 16, 2, 0, 44100)],
    ['an AIFF', new TextEncoder().encode('FORM\0\0\0\x20AIFFCOMM')],
  ])('leaves %s to the engine', async (_, file) => {
    expect(await readWavAtRate(file, 44100)).toBeUndefined();
  });
});
