// @vitest-environment jsdom
import { applyTheme } from './applyTheme';
import { startTheme } from './startTheme';

describe('theme at start-up', () => {
  beforeEach(() => {
    localStorage.clear();
    document.documentElement.removeAttribute('data-theme');
  });

  it.each([
    ['nothing stored, no query', null, '', 'dark', null],
    ['an empty stored key', '', '', 'dark', ''],
    ['a stored theme', 'aurora', '', 'aurora', 'aurora'],
    ['a query theme: stored now, drawn when the shell mounts', 'cool-light', '?theme=aurora', 'cool-light', 'aurora'],
    ['a query theme no rule knows', null, '?theme=neon', 'dark', 'neon'],
    ['an empty query theme', 'aurora', '?theme=', 'aurora', 'aurora'],
  ])('%s', (_, stored, search, drawn, storedAfter) => {
    if (stored !== null) localStorage.setItem('orrest.theme', stored);
    startTheme(document.documentElement, localStorage, new URLSearchParams(search));
    expect(document.documentElement.getAttribute('data-theme')).toBe(drawn);
    expect(localStorage.getItem('orrest.theme')).toBe(storedAfter);
  });

  it('applyTheme draws and stores any key unchecked', () => {
    applyTheme('hybrid');
    expect(document.documentElement.getAttribute('data-theme')).toBe('hybrid');
    expect(localStorage.getItem('orrest.theme')).toBe('hybrid');
  });

  it('applyTheme keeps one theme colour in step with the background, the default one for a key without a theme', () => {
    const colours = () => [...document.head.querySelectorAll<HTMLMetaElement>('meta[name="theme-color"]')].map((m) => m.content);
    applyTheme('cool-light');
    expect(colours()).toEqual(['#ECEEF1']);
    applyTheme('aurora');
    expect(colours()).toEqual(['#0A0E1A']);
    applyTheme('hybrid');
    expect(colours()).toEqual(['#0D0A07']);
  });
});
