/** Keeps ASCII letters, digits, "_", "-" and spaces, so the name is safe in any file system. */
export function safeStem(text: string): string {
  return text.replace(/[^A-Za-z0-9_\- ]/g, '').trim() || 'Loop';
}

/** The loop's name without its last extension, made safe. */
export function loopStem(loopName?: string | null): string {
  return safeStem(loopName ? loopName.replace(/\.[^.]*$/, '') : 'Loop');
}
