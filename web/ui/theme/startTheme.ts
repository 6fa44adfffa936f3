import { storedTheme, themeStorageKey } from './themes';

/**
 * Runs before the first render: draws the first frame in the stored theme and
 * stores a theme asked for in the address, which the shell applies when it mounts.
 */
export function startTheme(root: HTMLElement, storage: Storage, query: URLSearchParams): void {
  root.setAttribute('data-theme', storedTheme(storage));
  const asked = query.get('theme');
  if (asked) storage.setItem(themeStorageKey, asked);
}
