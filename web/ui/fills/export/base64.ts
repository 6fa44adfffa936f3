import { yieldToPage } from '../../../engine/yieldToPage';

const pieceBytes = 32768;

/**
 * Standard base64 of a file. The bytes become text a piece at a time so that
 * no single conversion call receives a file of several megabytes.
 */
export function bytesToBase64(bytes: Uint8Array): string {
  const pieces: string[] = [];
  for (let start = 0; start < bytes.length; start += pieceBytes) {
    // Handed over as an array-like rather than spread: the web view's engine spreads a piece far slower.
    pieces.push(String.fromCharCode.apply(null, bytes.subarray(start, start + pieceBytes) as unknown as number[]));
  }
  return btoa(pieces.join(''));
}

/** Bytes turned into text in one task: whole groups of three, so that the parts' texts join into the whole's. */
const taskBytes = 3 * (1 << 17);

/**
 * The same text as bytesToBase64, in parts that join into it, made a part at
 * a time with the page's turn before each part: a phrase of several megabytes
 * took the web view a long task, and the first part added to the task that
 * made the file. The parts are not joined here: whoever sends
 * them copies them once, into the message.
 */
export async function bytesToBase64PartsInTasks(bytes: Uint8Array): Promise<string[]> {
  const parts: string[] = [];
  for (let start = 0; start < bytes.length; start += taskBytes) {
    await yieldToPage();
    parts.push(bytesToBase64(bytes.subarray(start, start + taskBytes)));
  }
  return parts;
}
