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

/** A source's bytes read in order, up to a step at a time. */
export interface SourceReader {
  /** The next bytes, at most a step of them; none at the end. Valid until the next read. */
  read(): Promise<Uint8Array>;
}

/**
 * Bytes from..to of the source, a step at a time. A file is read through its
 * byte stream into one buffer, used again for every step, so that a long
 * file's reads leave nothing for the collector; where the engine has no such
 * stream, it is read a range at a time, the next read under way while one is
 * used. Bytes are given as views.
 */
export function sourceReader(source: AudioSource, from: number, to: number, step: number): SourceReader {
  if (source instanceof Blob) {
    const stream = source.slice(from, to).stream();
    try {
      return streamReader(stream.getReader({ mode: 'byob' }), step);
    } catch {
      return rangeReader(source, from, to, step);
    }
  }
  return rangeReader(source, from, to, step);
}

function streamReader(reader: ReadableStreamBYOBReader, step: number): SourceReader {
  let buffer = new ArrayBuffer(step);
  return {
    async read() {
      let got = 0;
      while (got < step) {
        // Each read hands the buffer over and gives it back holding what it read.
        const { value, done } = await reader.read(new Uint8Array(buffer, got));
        if (!value) break;
        buffer = value.buffer as ArrayBuffer;
        got += value.length;
        if (done) break;
      }
      return new Uint8Array(buffer, 0, got);
    },
  };
}

/** Buffers that can give up their memory at once (ES2024), rather than at the collector's next pass. */
export interface Releasable {
  transfer?(length: number): ArrayBuffer;
}

function rangeReader(source: AudioSource, from: number, to: number, step: number): SourceReader {
  let at = from;
  const next = () => {
    const end = Math.min(to, at + step);
    const range = sourceRange(source, at, end);
    at = end;
    return range;
  };
  let pending: Promise<Uint8Array> | undefined = next();
  let handed: Promise<Uint8Array> | undefined;
  return {
    async read() {
      // A file's ranges are fresh buffers of our own: the one handed out before is done with.
      // Some engines collect them only long after a long file has been read.
      if (handed && source instanceof Blob) ((await handed).buffer as Releasable).transfer?.(0);
      handed = pending ?? Promise.resolve(new Uint8Array(0));
      pending = at < to ? next() : undefined;
      return handed;
    },
  };
}
