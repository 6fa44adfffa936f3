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
