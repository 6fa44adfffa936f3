import { byteView, fourCC, uint32, type FileBytes } from './chunks';
import { firstMpegFrame } from './mpegFrame';

/** The frames an MP3 encoder put around the music, as its LAME/Xing (Info) header declares them. */
export interface EncoderGap {
  /** The file's own rate; the counts below are at this rate. */
  sampleRate: number;
  /** Frames before the music in the decoder's output: the encoder delay plus the decoder's own 529. */
  start: number;
  /** Frames of music. */
  length: number;
}

/** The decoder delay that gapless players add to the declared encoder delay. */
const decoderDelay = 529;

/** Encoder names that write the delay and padding field; other Xing headers carry no such field. */
const lameEncoders = ['LAME', 'Lavc', 'Lavf', 'L3.9'];

/** Bytes of Layer III side information after the header, by MPEG 1 or not, and mono or not. */
function sideInfoSize(mpeg1: boolean, mono: boolean): number {
  if (mpeg1) return mono ? 17 : 32;
  return mono ? 9 : 17;
}

/**
 * Reads the encoder delay and padding of an MP3 from the LAME extension of
 * its Xing/Info header; undefined for anything else, including MP3s
 * without that header or without a frame count.
 */
export function readEncoderGap(data: FileBytes): EncoderGap | undefined {
  const bytes = byteView(data);
  const frame = firstMpegFrame(bytes);
  if (!frame || frame.layer !== 1) return undefined;
  const mpeg1 = frame.version === 3;
  const tag = frame.offset + 4 + (frame.crc ? 2 : 0) + sideInfoSize(mpeg1, frame.mono);
  const kind = fourCC(bytes, tag);
  if (kind !== 'Xing' && kind !== 'Info') return undefined;
  const flags = uint32(bytes, tag + 4, false);
  if (!(flags & 1)) return undefined;
  const frames = uint32(bytes, tag + 8, false);
  const lame = tag + 12 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
  if (lame + 24 > bytes.length || !lameEncoders.includes(fourCC(bytes, lame))) return undefined;
  const delay = (bytes[lame + 21] << 4) | (bytes[lame + 22] >> 4);
  const padding = ((bytes[lame + 22] & 0x0f) << 8) | bytes[lame + 23];
  const length = frames * (mpeg1 ? 1152 : 576) - delay - padding;
  return length > 0 ? { sampleRate: frame.sampleRate, start: delay + decoderDelay, length } : undefined;
}

/** Which frames of a decoded MP3 are music. */
export interface MusicSpan {
  start: number;
  length: number;
}

/**
 * The music within a decoded MP3 at the decoded rate, or undefined when the
 * engine removed the gap itself. An engine that kept it gives at least the
 * front gap more than the music; halfway between tells the two apart.
 */
export function musicSpan(gap: EncoderGap, decodedLength: number, decodedRate: number): MusicSpan | undefined {
  const scale = decodedRate / gap.sampleRate;
  const start = Math.round(gap.start * scale);
  const length = Math.round(gap.length * scale);
  const kept = Math.min(length, decodedLength - start);
  if (decodedLength - length < start / 2 || kept < 1) return undefined;
  return { start, length: kept };
}
