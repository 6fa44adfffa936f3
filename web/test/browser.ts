import { chromium, type Browser, type Page } from 'playwright-core';
import { createServer, type Plugin, type ViteDevServer } from 'vite';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';

const webRoot = fileURLToPath(new URL('..', import.meta.url));
const assetsRoot = fileURLToPath(new URL('../../assets/', import.meta.url));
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
    /** Renders a component into #root under StrictMode (screen pages only); returns an unmount. */
    mountScreen(component: unknown, props?: object): () => void;
  }
}

export interface EnginePage {
  page: Page;
  /** Address of the dev server root, for fetching files served from web/. */
  baseUrl: string;
  close(): Promise<void>;
}

interface OpenOptions {
  /** Page under web/ to open first. */
  path: string;
  /** Whether the dev server runs the project's own config (React, Tailwind). */
  projectConfig: boolean;
}

const assetTypes: Record<string, string> = { wav: 'audio/wav', png: 'image/png' };

/**
 * The program serves the starter loops and the logo as "assets/<name>" beside
 * the page; the dev server finds them in the repository's assets/ folder.
 */
const repositoryAssets: Plugin = {
  name: 'repository-assets',
  configureServer(server) {
    server.middlewares.use('/assets/', (req, res, next) => {
      const name = decodeURIComponent((req.url ?? '').replace(/^\//, '').split('?')[0]);
      const type = assetTypes[name.split('.').pop() ?? ''];
      if (!type || name.includes('/') || name.includes('..')) return next();
      readFile(`${assetsRoot}${name}`).then(
        (bytes) => {
          res.setHeader('Content-Type', type);
          res.end(bytes);
        },
        () => next(),
      );
    });
  },
};

async function openPage({ path, projectConfig }: OpenOptions): Promise<EnginePage> {
  const server: ViteDevServer = await createServer({
    root: webRoot,
    configFile: projectConfig ? `${webRoot}vite.config.ts` : false,
    plugins: [repositoryAssets],
    logLevel: 'silent',
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false },
    // React is CommonJS: screen pages need it pre-bundled, engine pages need nothing.
    optimizeDeps: projectConfig
      ? { noDiscovery: true, include: ['react', 'react-dom/client', 'react/jsx-dev-runtime', 'react/jsx-runtime'] }
      : { noDiscovery: true, include: [] },
  });
  let browser: Browser | undefined;
  try {
    await server.listen();
    const address = server.httpServer?.address();
    if (!address || typeof address === 'string') throw new Error('dev server has no address');
    const baseUrl = `http://127.0.0.1:${address.port}`;
    browser = await chromium.launch({ executablePath: chromiumPath, args: chromiumArgs });
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
    await page.goto(`${baseUrl}${path}`);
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

/**
 * Serves web/ through Vite on loopback and opens a blank page from it in
 * headless Chromium, so that tests can load engine modules inside
 * `page.evaluate` with `window.engineImport('/engine/…')` and run them on the
 * browser's own Web Audio.
 */
export function openEnginePage(): Promise<EnginePage> {
  return openPage({ path: '/test/blank.html', projectConfig: false });
}

/**
 * Opens a page with the style sheet and React ready, for screen tests: inside
 * `page.evaluate`, import a component with `window.engineImport('/ui/…')` and
 * show it with `window.mountScreen(Component, props)`. Window size 1020×810,
 * the editor's default.
 */
export async function openScreenPage(): Promise<EnginePage> {
  const opened = await openPage({ path: '/test/screen.html', projectConfig: true });
  await opened.page.setViewportSize({ width: 1020, height: 776 });
  await opened.page.waitForFunction(() => typeof window.mountScreen === 'function');
  return opened;
}

/**
 * Opens a blank page from a dev server that runs the project's config and
 * serves the repository's assets, for tests of the whole page: install a
 * bridge stand-in and routes first, then go to `${baseUrl}/plugin.html`.
 * Window size 1020×776, the editor's web view.
 */
export async function openAppPage(): Promise<EnginePage> {
  const opened = await openPage({ path: '/test/blank.html', projectConfig: true });
  await opened.page.setViewportSize({ width: 1020, height: 776 });
  return opened;
}
