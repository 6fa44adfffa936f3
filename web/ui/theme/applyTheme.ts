import { themeBackground, themeStorageKey, type ThemeKey } from './themes';

/**
 * Draws the page in a theme and remembers it for the next start. The theme's background also
 * goes into the page's theme colour, which the web view keeps for the first frame of the next
 * window, before any of this script runs.
 */
export function applyTheme(key: ThemeKey): void {
  document.documentElement.setAttribute('data-theme', key);
  localStorage.setItem(themeStorageKey, key);
  themeColourMeta().content = themeBackground(key);
}

function themeColourMeta(): HTMLMetaElement {
  const found = document.head.querySelector<HTMLMetaElement>('meta[name="theme-color"]');
  if (found) return found;
  const meta = document.createElement('meta');
  meta.name = 'theme-color';
  document.head.append(meta);
  return meta;
}
