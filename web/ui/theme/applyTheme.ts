import { themeStorageKey, type ThemeKey } from './themes';

/** Draws the page in a theme and remembers it for the next start. */
export function applyTheme(key: ThemeKey): void {
  document.documentElement.setAttribute('data-theme', key);
  localStorage.setItem(themeStorageKey, key);
}
