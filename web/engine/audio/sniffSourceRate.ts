import { roundHalfUp } from '../round';
import { byteView, chunks, extended80, fourCC, uint32, type FileBytes } from './chunks';

/** MPEG audio sample rates by version bits (3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5) and rate index. */
const mpegRates: Partial<Record<number, readonly number[]>> = {
  3: [44100, 48000, 32000],
  2: [22050, 24000, 16000],
  0: [11025, 12000, 8000],
};

/** How far past the tag the search for a first MPEG frame goes. */
const mpegWindow = 8192;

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

function mpegRate(bytes: Uint8Array): number | undefined {
  let start = 0;
  if (fourCC(bytes, 0).startsWith('ID3') && bytes.length > 10) {
    start = 10 + (((bytes[6] & 0x7f) << 21) | ((bytes[7] & 0x7f) << 14) | ((bytes[8] & 0x7f) << 7) | (bytes[9] & 0x7f));
  }
  const end = Math.min(bytes.length - 3, start + mpegWindow);
  for (let p = start; p < end; p++) {
    if (bytes[p] !== 0xff || (bytes[p + 1] & 0xe0) !== 0xe0) continue;
    const version = (bytes[p + 1] >> 3) & 3;
    const layer = (bytes[p + 1] >> 1) & 3;
    const bitrateIndex = bytes[p + 2] >> 4;
    const rateIndex = (bytes[p + 2] >> 2) & 3;
    if (version === 1 || layer === 0 || bitrateIndex === 0 || bitrateIndex === 15 || rateIndex === 3) continue;
    return mpegRates[version]?.[rateIndex];
  }
  return undefined;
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
  return mpegRate(bytes);
}
