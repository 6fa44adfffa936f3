// A WAV at another rate than the working rate (a capture at the host's rate) is
// decoded by the engine in a few pieces at once instead of in one long decode.
// Each piece starts on the grid where whole frames of both rates meet, so its
// converter reads it in the same phase as the whole file; margins around it
// give the converter's filter the samples it reads past the piece's ends, and
// are cut off. In the product's web view the joined pieces are the whole
// file's decode to the bit; an engine whose converter carries its phase as a
// running sum differs from it by a rounding step after the first seam.
import { sourceHead, sourceLength, sourceRange, type AudioSource } from './audioSource';
import { decodeAudio } from './decodeAudio';
import { wavLayout, type WavLayout } from './readWav';

/** Seconds of the file in each piece at least: every decode has a start-up cost of its own. */
const minPieceSeconds = 5;
const maxPieces = 4;
/** Longer files are decoded whole: pieces and their joined copy would double the decode's memory. */
const maxSeconds = 120;
/** Frames of the file on either side of a piece that its converter may read; far more than its filter spans. */
const marginFrames = 4096;

export interface WavPiece {
  /** Frames of the file decoded for the piece, margins included. */
  from: number;
  to: number;
  /** Where the piece's own frames start in its decoded output, and where they go in the whole. */
  keepFrom: number;
  at: number;
  /** How many frames it gives; the last piece gives the rest of its output. */
  keepLength?: number;
}

function greatestCommonDivisor(a: number, b: number): number {
  return b === 0 ? a : greatestCommonDivisor(b, a % b);
}

/**
 * The pieces of a file of `frames` frames at fileRate decoded at rate: about
 * equal, each starting on the grid of whole frames at both rates, their kept
 * output frames following each other from 0.
 */
export function wavPieces(frames: number, fileRate: number, rate: number, count: number): WavPiece[] {
  const common = greatestCommonDivisor(fileRate, rate);
  const stepIn = fileRate / common;
  const stepOut = rate / common;
  const steps = Math.floor(frames / stepIn);
  const margin = Math.ceil(marginFrames / stepIn) * stepIn;
  const atRate = (fileFrames: number) => (fileFrames / stepIn) * stepOut;
  const starts = Array.from({ length: count }, (_, i) => Math.round((i * steps) / count) * stepIn);
  return starts.map((start, i) => {
    const from = Math.max(0, start - margin);
    const last = i === count - 1;
    return {
      from,
      to: last ? frames : Math.min(frames, starts[i + 1] + margin),
      keepFrom: atRate(start - from),
      at: atRate(start),
      keepLength: last ? undefined : atRate(starts[i + 1] - start),
    };
  });
}

/** The piece as a WAV file of its own: the file's header, its sizes set to the piece's. */
async function pieceFile(source: AudioSource, head: Uint8Array, layout: WavLayout, piece: WavPiece): Promise<ArrayBuffer> {
  const dataBytes = (piece.to - piece.from) * layout.frameBytes;
  const file = new Uint8Array(head.length + dataBytes);
  file.set(head);
  const start = layout.dataOffset + piece.from * layout.frameBytes;
  file.set(await sourceRange(source, start, start + dataBytes), head.length);
  const sizes = new DataView(file.buffer);
  sizes.setUint32(4, file.length - 8, true);
  sizes.setUint32(layout.dataOffset - 4, dataBytes, true);
  return file.buffer;
}

function joined(parts: readonly AudioBuffer[], pieces: readonly WavPiece[], rate: number): AudioBuffer | undefined {
  const lastPart = parts[parts.length - 1];
  const lastPiece = pieces[pieces.length - 1];
  const length = lastPiece.at + lastPart.length - lastPiece.keepFrom;
  const channels = lastPart.numberOfChannels;
  const kept = pieces.map((piece, i) => piece.keepLength ?? parts[i].length - piece.keepFrom);
  const whole = parts.every((part, i) => part.numberOfChannels === channels && pieces[i].keepFrom + kept[i] <= part.length);
  if (!whole || length <= 0) return undefined;
  const buffer = new OfflineAudioContext(1, 1, rate).createBuffer(channels, length, rate);
  parts.forEach((part, i) => {
    const { keepFrom, at } = pieces[i];
    for (let c = 0; c < channels; c++) buffer.copyToChannel(part.getChannelData(c).subarray(keepFrom, keepFrom + kept[i]), c, at);
  });
  return buffer;
}

/**
 * A WAV between 10 seconds and 2 minutes long at another rate than rate,
 * decoded at rate in pieces at once (as many as the machine has cores, up to
 * four); undefined for anything else, or when a piece does not decode, so that
 * the caller decodes the file whole.
 */
export async function decodeInPieces(source: AudioSource, rate: number): Promise<AudioBuffer | undefined> {
  const layout = wavLayout(await sourceHead(source), sourceLength(source));
  if (!layout || layout.sampleRate === rate || layout.frames > maxSeconds * layout.sampleRate) return undefined;
  const cores = globalThis.navigator?.hardwareConcurrency ?? 1;
  const count = Math.min(maxPieces, cores, Math.floor(layout.frames / layout.sampleRate / minPieceSeconds));
  if (count < 2) return undefined;
  const head = (await sourceRange(source, 0, layout.dataOffset)).slice();
  const pieces = wavPieces(layout.frames, layout.sampleRate, rate, count);
  try {
    const parts = await Promise.all(
      pieces.map(async (piece) => decodeAudio(new OfflineAudioContext(2, 1, rate), await pieceFile(source, head, layout, piece))),
    );
    return joined(parts, pieces, rate);
  } catch {
    return undefined;
  }
}
