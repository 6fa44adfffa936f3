/** MIDI variable-length quantity: 7-bit groups, most significant first, continuation bit on all but the last. */
export function encodeVarLen(value: number): Uint8Array {
  let rest = Math.floor(value);
  const bytes = [rest & 0x7f];
  rest = Math.floor(rest / 128);
  while (rest > 0) {
    bytes.unshift((rest & 0x7f) | 0x80);
    rest = Math.floor(rest / 128);
  }
  return Uint8Array.from(bytes);
}

/**
 * One byte per character, low 7 bits kept. Non-ASCII characters are folded
 * rather than replaced, so every character still costs exactly one byte.
 */
export function asciiBytes(text: string): Uint8Array {
  return Uint8Array.from(Array.from(text, (ch) => (ch.codePointAt(0) ?? 0) & 0x7f));
}
