import { byteView, type FileBytes } from './chunks';

/**
 * A loop file as the page holds it: its bytes, or the file itself, which is
 * read a slice at a time and never held whole when it is a WAV.
 */
export type AudioSource = FileBytes | Blob;

export function sourceLength(source: AudioSource): number {
  return source instanceof Blob ? source.size : source.byteLength;
}

/** Bytes from..to of the source; a view, not a copy, where the source is bytes. */
export async function sourceRange(source: AudioSource, from: number, to: number): Promise<Uint8Array> {
  if (source instanceof Blob) return new Uint8Array(await source.slice(from, to).arrayBuffer());
  return byteView(source).subarray(from, to);
}

export function wholeSource(source: AudioSource): Promise<Uint8Array> {
  return sourceRange(source, 0, sourceLength(source));
}

/** Bytes at the start of a source in which its header is looked for; every header the page meets fits. */
const headBytes = 1 << 16;

export function sourceHead(source: AudioSource): Promise<Uint8Array> {
  return sourceRange(source, 0, Math.min(sourceLength(source), headBytes));
}
