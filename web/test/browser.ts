import { chromium, type Browser, type Page } from 'playwright-core';
import { createServer, type ViteDevServer } from 'vite';
import { fileURLToPath } from 'node:url';

const webRoot = fileURLToPath(new URL('..', import.meta.url));
const chromiumPath = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';

// Flags that keep Debian's Chromium quiet on a machine without a network.
const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--autoplay-policy=no-user-gesture-required',
];

declare global {
  interface Window {
    /** Imports a module of web/ by its root path, e.g. '/engine/round.ts'. */
    engineImport(path: string): Promise<any>;
  }
}

export interface EnginePage {
  page: Page;
  /** Address of the dev server root, for fetching files served from web/. */
  baseUrl: string;
  close(): Promise<void>;
}

/**
 * Serves web/ through Vite on loopback and opens a blank page from it in
 * headless Chromium, so that tests can load engine modules inside
 * `page.evaluate` with `window.engineImport('/engine/…')` and run them on the
 * browser's own Web Audio.
 */
export async function openEnginePage(): Promise<EnginePage> {
  const server: ViteDevServer = await createServer({
    root: webRoot,
    configFile: false,
    logLevel: 'silent',
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false },
    optimizeDeps: { noDiscovery: true, include: [] },
  });
  let browser: Browser | undefined;
  try {
    await server.listen();
    const address = server.httpServer?.address();
    if (!address || typeof address === 'string') throw new Error('dev server has no address');
    const baseUrl = `http://127.0.0.1:${address.port}`;
    browser = await chromium.launch({ executablePath: chromiumPath, args: chromiumArgs });
    const page = await browser.newPage();
    await page.goto(`${baseUrl}/test/blank.html`);
    const opened = browser;
    return {
      page,
      baseUrl,
      async close() {
        await opened.close();
        await server.close();
      },
    };
  } catch (error) {
    await browser?.close();
    await server.close();
    throw error;
  }
}
