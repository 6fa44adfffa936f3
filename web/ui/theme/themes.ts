/** A theme key as stored: any text; one without a rule of its own looks like "dark". */
export type ThemeKey = string;

export interface Theme {
  key: ThemeKey;
  label: string;
  /** Colours of the picker's swatch: its fill and the dot at its centre. */
  swatch: { background: string; accent: string };
}

/** The themes the picker offers, in its order. "hybrid" exists but is not offered. */
export const offeredThemes: readonly Theme[] = [
  { key: 'dark', label: 'Original', swatch: { background: '#0D0A07', accent: '#E0A43B' } },
  { key: 'aurora', label: 'Aurora', swatch: { background: '#0A0E1A', accent: '#818CF8' } },
  { key: 'cool-light', label: 'Cool Light', swatch: { background: '#ECEEF1', accent: '#A87916' } },
];

export const defaultTheme: ThemeKey = 'dark';
export const themeStorageKey = 'orrest.theme';

/** The page's background in a theme; a key without a theme of its own gets the default's. */
export function themeBackground(key: ThemeKey): string {
  const theme = offeredThemes.find((t) => t.key === key) ?? offeredThemes.find((t) => t.key === defaultTheme)!;
  return theme.swatch.background;
}

/** The stored key, or the default when nothing (or an empty text) is stored. */
export function storedTheme(storage: Storage): ThemeKey {
  return storage.getItem(themeStorageKey) || defaultTheme;
}
