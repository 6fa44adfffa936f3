import { yieldToPage } from '../yieldToPage';
import type { Releasable } from './audioSource';

/** Bytes touched in one task: a few milliseconds of the system's page faults. */
const pieceBytes = 1 << 22;
const pageBytes = 4096;

/**
 * Memory for a buffer of the given size, touched a piece a task apart; the
 * returned call gives it all up, to be made just before the buffer. When the
 * app's web view makes a large buffer in memory an earlier one gave back, it
 * clears all of it in one task, each page faulted in anew (over a second for
 * a 10-minute file on a slow machine); given up just before, this memory is
 * what the buffer takes, its pages already in. A quarter more than the size
 * is touched, as the buffer may start past the first memory given back.
 */
export async function memoryAhead(bytes: number): Promise<() => void> {
  const pieces: ArrayBuffer[] = [];
  for (let touched = 0; touched < bytes * 1.25; touched += pieceBytes) {
    const piece = new Uint8Array(pieceBytes);
    for (let at = 0; at < pieceBytes; at += pageBytes) piece[at] = 1;
    pieces.push(piece.buffer);
    await yieldToPage();
  }
  return () => {
    for (const piece of pieces) (piece as Releasable).transfer?.(0);
    pieces.length = 0;
  };
}
