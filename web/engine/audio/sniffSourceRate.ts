import { roundHalfUp } from '../round';
import { sourceHead, sourceLength, wholeSource, type AudioSource } from './audioSource';
import { byteView, chunks, extended80, fourCC, uint32, type FileBytes } from './chunks';
import { firstMpegFrame } from './mpegFrame';

function positive(rate: number): number | undefined {
  return Number.isFinite(rate) && rate > 0 ? rate : undefined;
}

function wavRate(bytes: Uint8Array): number | undefined {
  for (const chunk of chunks(bytes, true)) {
    if (chunk.code !== 'fmt ') continue;
    const at = chunk.offset + 12;
    return at + 4 <= bytes.length ? positive(uint32(bytes, at, true)) : undefined;
  }
  return undefined;
}

function aiffRate(bytes: Uint8Array): number | undefined {
  for (const chunk of chunks(bytes, false)) {
    if (chunk.code === 'COMM' && chunk.offset + 26 <= bytes.length) {
      return positive(roundHalfUp(extended80(bytes, chunk.offset + 16)));
    }
  }
  return undefined;
}

function flacRate(bytes: Uint8Array): number | undefined {
  // The first metadata block is STREAMINFO; its rate is 20 bits from byte 18.
  return positive((bytes[18] << 12) | (bytes[19] << 4) | (bytes[20] >> 4));
}

/** The sample rate a loop file's header declares, read without decoding; undefined when unknown. */
export function sniffSourceRate(data: FileBytes): number | undefined {
  const bytes = byteView(data);
  if (bytes.length < 16) return undefined;
  const head = fourCC(bytes, 0);
  const kind = fourCC(bytes, 8);
  if (head === 'RIFF' && kind === 'WAVE') return wavRate(bytes);
  if (head === 'FORM' && (kind === 'AIFF' || kind === 'AIFC')) return aiffRate(bytes);
  if (head === 'fLaC' && bytes.length > 22) return flacRate(bytes);
  if (fourCC(bytes, 4) === 'ftyp' || head === 'OggS') return undefined;
  return firstMpegFrame(bytes)?.sampleRate;
}

/** Kinds whose header may lie past the first bytes: chunks before the format, or a long tag. */
const headerMayRunOn = (head: Uint8Array) => ['RIFF', 'FORM'].includes(fourCC(head, 0)) || fourCC(head, 0).startsWith('ID3');

/** sniffSourceRate of a source, from its first bytes when they settle it, else from all of them. */
export async function sniffSourceRateOf(source: AudioSource): Promise<number | undefined> {
  const head = await sourceHead(source);
  const rate = sniffSourceRate(head);
  if (rate !== undefined || head.length === sourceLength(source) || !headerMayRunOn(head)) return rate;
  return sniffSourceRate(await wholeSource(source));
}
