const chunkBytes = 32768;

/**
 * Standard base64 of a byte array. The bytes become text a chunk at a time:
 * one conversion call with a whole multi-megabyte file would exceed the
 * engine's limit on call arguments.
 */
export function bytesToBase64(bytes: Uint8Array): string {
  let text = '';
  for (let at = 0; at < bytes.length; at += chunkBytes) {
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + chunkBytes) as unknown as number[]);
  }
  return btoa(text);
}
