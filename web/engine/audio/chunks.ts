/** Bytes of a file as given by the page (a whole buffer or a view of one). */
export type FileBytes = ArrayBuffer | Uint8Array;

export function byteView(bytes: FileBytes): Uint8Array {
  return bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
}

/** Four bytes as text; empty where fewer than four bytes remain. */
export function fourCC(bytes: Uint8Array, offset: number): string {
  if (offset + 4 > bytes.length) return '';
  return String.fromCharCode(bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]);
}

export function uint32(bytes: Uint8Array, offset: number, littleEndian: boolean): number {
  const [a, b, c, d] = littleEndian
    ? [bytes[offset + 3], bytes[offset + 2], bytes[offset + 1], bytes[offset]]
    : [bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]];
  return a * 0x1000000 + ((b << 16) | (c << 8) | d);
}

export interface Chunk {
  code: string;
  /** Offset of the chunk header; the body starts 8 bytes later. */
  offset: number;
  size: number;
}

/** The chunks of a RIFF or IFF file from offset 12, while a whole chunk header fits. Odd sizes carry a pad byte. */
export function* chunks(bytes: Uint8Array, littleEndian: boolean): Generator<Chunk> {
  let offset = 12;
  while (offset + 8 <= bytes.length) {
    const size = uint32(bytes, offset + 4, littleEndian);
    yield { code: fourCC(bytes, offset), offset, size };
    offset += 8 + size + (size % 2);
  }
}

/** An 80-bit IEEE extended number (big-endian), as AIFF stores its sample rate. */
export function extended80(bytes: Uint8Array, offset: number): number {
  const exponent = ((bytes[offset] << 8) | bytes[offset + 1]) & 0x7fff;
  const mantissa = uint32(bytes, offset + 2, false) * 2 ** 32 + uint32(bytes, offset + 6, false);
  return mantissa * 2 ** (exponent - 16383 - 63);
}
