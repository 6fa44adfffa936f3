// Our own reader of uncompressed WAV: a long file is read a slice at a time,
// where the engine's decoder would take the whole file in one long task. The
// samples come out as the page's engine decodes them; anything this reader
// does not know is left to that decoder.
import { chunks, fourCC } from './chunks';

export type WavCoding = 'int16' | 'int24' | 'int32' | 'float32';

export interface WavLayout {
  sampleRate: number;
  channelCount: number;
  coding: WavCoding;
  /** Bytes of one frame: every channel's sample. */
  frameBytes: number;
  /** File offset of the first frame. */
  dataOffset: number;
  frames: number;
}

const pcmTag = 1;
const floatTag = 3;
const extensibleTag = 0xfffe;
/** The engine makes buffers of up to this many channels. */
const maxChannels = 32;

function codingOf(tag: number, bits: number): WavCoding | undefined {
  if (tag === pcmTag && (bits === 16 || bits === 24 || bits === 32)) return `int${bits}` as WavCoding;
  if (tag === floatTag && bits === 32) return 'float32';
  return undefined;
}

interface Format {
  coding: WavCoding;
  channelCount: number;
  sampleRate: number;
  frameBytes: number;
}

function readFormat(head: Uint8Array, body: number, size: number): Format | undefined {
  if (size < 16 || body + 16 > head.length) return undefined;
  const view = new DataView(head.buffer, head.byteOffset + body, Math.min(size, head.length - body));
  let tag = view.getUint16(0, true);
  const channelCount = view.getUint16(2, true);
  const sampleRate = view.getUint32(4, true);
  const frameBytes = view.getUint16(12, true);
  const bits = view.getUint16(14, true);
  // The extensible form names its coding in the first two bytes of its sub-format.
  if (tag === extensibleTag) tag = view.byteLength >= 26 ? view.getUint16(24, true) : 0;
  const coding = codingOf(tag, bits);
  if (!coding || channelCount < 1 || channelCount > maxChannels || sampleRate < 1) return undefined;
  if (frameBytes !== (channelCount * bits) / 8) return undefined;
  return { coding, channelCount, sampleRate, frameBytes };
}

/**
 * Where a WAV file's samples lie and how they are coded, from its first bytes
 * (head) and its whole length. Undefined when the head does not reach the
 * data chunk after a format chunk, or for a coding other than 16, 24 or
 * 32-bit integers or 32-bit floats.
 */
export function wavLayout(head: Uint8Array, fileLength: number): WavLayout | undefined {
  if (fourCC(head, 0) !== 'RIFF' || fourCC(head, 8) !== 'WAVE') return undefined;
  let format: Format | undefined;
  for (const { code, offset, size } of chunks(head, true)) {
    if (code === 'fmt ' && !format) {
      format = readFormat(head, offset + 8, size);
      if (!format) return undefined;
    } else if (code === 'data') {
      if (!format) return undefined;
      const dataOffset = offset + 8;
      const present = Math.max(0, fileLength - dataOffset);
      // A size of 0 or all ones is a writer that never came back to fill it in: the data runs to the end.
      const declared = size === 0 || size === 0xffffffff ? present : Math.min(size, present);
      return { ...format, dataOffset, frames: Math.floor(declared / format.frameBytes) };
    }
  }
  return undefined;
}

/** Reads one channel's sample at a byte offset as the engine scales it. */
type SampleReader = (view: DataView, at: number) => number;

const positive16 = Math.fround(1 / 32767);
const negative16 = Math.fround(1 / 32768);

// Integers scale by their positive and negative full scale apart, as the
// engine's decoder does: 16-bit samples by a 32-bit reciprocal.
const sampleReaders: Record<WavCoding, SampleReader> = {
  int16: (view, at) => {
    const v = view.getInt16(at, true);
    return Math.fround(v * (v < 0 ? negative16 : positive16));
  },
  int24: (view, at) => {
    const v = ((view.getInt8(at + 2) << 16) | (view.getUint8(at + 1) << 8) | view.getUint8(at)) * 256;
    return v < 0 ? v / 2147483648 : v / 2147483647;
  },
  int32: (view, at) => {
    const v = view.getInt32(at, true);
    return v < 0 ? v / 2147483648 : v / 2147483647;
  },
  float32: (view, at) => view.getFloat32(at, true),
};

/**
 * Decodes whole frames of bytes (which start on a frame) into the channel
 * arrays from index 0; returns the number of frames read.
 */
export function readWavFrames(bytes: Uint8Array, layout: WavLayout, channels: Float32Array[]): number {
  const { frameBytes, channelCount } = layout;
  const frames = Math.min(Math.floor(bytes.length / frameBytes), channels[0]?.length ?? 0);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const read = sampleReaders[layout.coding];
  const sampleBytes = frameBytes / channelCount;
  for (let c = 0; c < channelCount; c++) {
    const out = channels[c];
    for (let f = 0, at = c * sampleBytes; f < frames; f++, at += frameBytes) out[f] = read(view, at);
  }
  return frames;
}
