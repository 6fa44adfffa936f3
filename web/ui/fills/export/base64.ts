const pieceBytes = 32768;

/**
 * Standard base64 of a file. The bytes become text a piece at a time so that
 * no single conversion call receives a file of several megabytes.
 */
export function bytesToBase64(bytes: Uint8Array): string {
  const pieces: string[] = [];
  for (let start = 0; start < bytes.length; start += pieceBytes) {
    pieces.push(String.fromCharCode(...bytes.subarray(start, start + pieceBytes)));
  }
  return btoa(pieces.join(''));
}
