// @vitest-environment jsdom
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { logoUrl, starterLoops } from './starterLoops';

const assetsDir = join(__dirname, '../../../assets');

describe('starter loops', () => {
  it('are ten files the program carries, fetched from assets/ beside the page', () => {
    expect(starterLoops).toHaveLength(10);
    for (const url of [...starterLoops.map((loop) => loop.url), logoUrl]) {
      const page = new URL(document.baseURI);
      const address = new URL(url);
      expect(address.origin).toBe(page.origin);
      const fileName = address.pathname.split('/').pop()!;
      expect(address.href).toBe(new URL(`assets/${fileName}`, page).href);
      expect(existsSync(join(assetsDir, fileName))).toBe(true);
    }
  });

  it('carry the tempo their file is made at', () => {
    for (const { url, bpm } of starterLoops) expect(url).toMatch(new RegExp(`-${bpm}-[^/]+\\.wav$`));
  });
});
