import { fourCC } from './chunks';

/** MPEG audio sample rates by version bits (3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5) and rate index. */
const mpegRates: Partial<Record<number, readonly number[]>> = {
  3: [44100, 48000, 32000],
  2: [22050, 24000, 16000],
  0: [11025, 12000, 8000],
};

/** How far past the tag the search for a first MPEG frame goes. */
const mpegWindow = 8192;

export interface MpegFrame {
  /** Where the 4-byte frame header starts. */
  offset: number;
  /** Version bits: 3 for MPEG 1, 2 for MPEG 2, 0 for MPEG 2.5. */
  version: number;
  /** Layer bits: 1 for Layer III. */
  layer: number;
  sampleRate: number;
  mono: boolean;
  /** A 16-bit CRC follows the header. */
  crc: boolean;
}

/** The first plausible MPEG audio frame header after any ID3 tag, within a window. */
export function firstMpegFrame(bytes: Uint8Array): MpegFrame | undefined {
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
    const sampleRate = mpegRates[version]![rateIndex];
    return { offset: p, version, layer, sampleRate, mono: bytes[p + 3] >> 6 === 3, crc: (bytes[p + 1] & 1) === 0 };
  }
  return undefined;
}
