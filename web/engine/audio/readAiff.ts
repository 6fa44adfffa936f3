import { roundHalfUp } from '../round';
import { byteView, chunks, extended80, fourCC, uint32, type FileBytes } from './chunks';

/** Decoded samples, one array per channel, at the file's own rate. */
export interface PcmAudio {
  sampleRate: number;
  channels: Float32Array<ArrayBuffer>[];
}

interface SampleFormat {
  width: number;
  read(view: DataView, offset: number): number;
}

function integerFormat(bits: number, littleEndian: boolean): SampleFormat | undefined {
  if (bits < 1 || bits > 32) return undefined;
  // Samples are left-justified in whole bytes, so the container width sets the scale.
  const width = Math.ceil(bits / 8);
  const scale = 1 / 2 ** (8 * width - 1);
  const readers: Record<number, (view: DataView, offset: number) => number> = {
    1: (view, offset) => view.getInt8(offset),
    2: (view, offset) => view.getInt16(offset, littleEndian),
    3: (view, offset) => {
      const [high, mid, low] = littleEndian ? [offset + 2, offset + 1, offset] : [offset, offset + 1, offset + 2];
      return (view.getInt8(high) << 16) | (view.getUint8(mid) << 8) | view.getUint8(low);
    },
    4: (view, offset) => view.getInt32(offset, littleEndian),
  };
  const read = readers[width];
  return { width, read: (view, offset) => read(view, offset) * scale };
}

const float32: SampleFormat = { width: 4, read: (view, offset) => view.getFloat32(offset, false) };
const float64: SampleFormat = { width: 8, read: (view, offset) => view.getFloat64(offset, false) };

/** Uncompressed codings only; anything else is left to the engine's decoder. */
function sampleFormat(compression: string, bits: number): SampleFormat | undefined {
  switch (compression) {
    case 'NONE':
    case 'twos':
      return integerFormat(bits, false);
    case 'sowt':
      return integerFormat(bits, true);
    case 'fl32':
    case 'FL32':
      return float32;
    case 'fl64':
    case 'FL64':
      return float64;
    default:
      return undefined;
  }
}

interface Comm {
  channelCount: number;
  frames: number;
  format: SampleFormat;
  sampleRate: number;
}

function readComm(bytes: Uint8Array, offset: number, compressed: boolean): Comm | undefined {
  const body = offset + 8;
  if (body + (compressed ? 22 : 18) > bytes.length) return undefined;
  const channelCount = (bytes[body] << 8) | bytes[body + 1];
  const bits = (bytes[body + 6] << 8) | bytes[body + 7];
  const format = sampleFormat(compressed ? fourCC(bytes, body + 18) : 'NONE', bits);
  const sampleRate = roundHalfUp(extended80(bytes, body + 8));
  if (!format || channelCount < 1 || !(Number.isFinite(sampleRate) && sampleRate > 0)) return undefined;
  return { channelCount, frames: uint32(bytes, body + 2, false), format, sampleRate };
}

/**
 * Reads an AIFF or AIFF-C file holding uncompressed integer or float samples;
 * undefined for any other file, including compressed AIFF-C.
 */
export function readAiff(data: FileBytes): PcmAudio | undefined {
  const bytes = byteView(data);
  const kind = fourCC(bytes, 8);
  if (fourCC(bytes, 0) !== 'FORM' || (kind !== 'AIFF' && kind !== 'AIFC')) return undefined;
  let comm: Comm | undefined;
  let samples: { start: number; end: number } | undefined;
  for (const chunk of chunks(bytes, false)) {
    if (chunk.code === 'COMM' && !comm) comm = readComm(bytes, chunk.offset, kind === 'AIFC');
    if (chunk.code === 'SSND' && !samples && chunk.offset + 16 <= bytes.length) {
      const start = chunk.offset + 16 + uint32(bytes, chunk.offset + 8, false);
      samples = { start, end: Math.min(bytes.length, chunk.offset + 8 + chunk.size) };
    }
  }
  if (!comm || !samples) return undefined;
  const { channelCount, format } = comm;
  const frameBytes = format.width * channelCount;
  // A file cut short gives the frames it still holds.
  const frames = Math.min(comm.frames, Math.floor(Math.max(0, samples.end - samples.start) / frameBytes));
  if (frames < 1) return undefined;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const channels = Array.from({ length: channelCount }, () => new Float32Array(frames));
  for (let i = 0, offset = samples.start; i < frames; i++) {
    for (const channel of channels) {
      channel[i] = format.read(view, offset);
      offset += format.width;
    }
  }
  return { sampleRate: comm.sampleRate, channels };
}
