import { spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page, Route } from 'playwright-core';
import { openScreenPage, type EnginePage } from '../../test/browser';

const repo = fileURLToPath(new URL('../../../', import.meta.url));
const screens = `${repo}build/screens`;

interface CatalogueServer {
  root: string;
  /** Every request line the server has seen, e.g. "GET /releases?limit=200". */
  requests: string[];
  process: ChildProcess;
}

function startCatalogueServer(listShape: 'array' | 'object'): Promise<CatalogueServer> {
  const child = spawn('python3', [`${repo}tests/catalogue/server.py`, '--list-shape', listShape, '--lifetime', '600'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const requests: string[] = [];
  return new Promise((resolve, reject) => {
    let pending = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`catalogue server exited with ${code}`)));
    child.stdout!.setEncoding('utf8').on('data', (chunk: string) => {
      pending += chunk;
      const lines = pending.split('\n');
      pending = lines.pop()!;
      for (const line of lines) {
        if (line.startsWith('listening ')) resolve({ root: line.slice('listening '.length), requests, process: child });
        else requests.push(line.split('\t')[0]);
      }
    });
  });
}

/** Answers the page's "orrestapi/" requests from a server the way the native proxy does. */
async function proxyTo(page: Page, server: CatalogueServer) {
  await page.unrouteAll();
  await page.route('**/orrestapi-root.json', (route) => route.fulfill({ json: { apiRoot: server.root } }));
  await page.route('**/orrestapi/**', async (route: Route) => {
    const { pathname, search } = new URL(route.request().url());
    const rest = pathname.slice(pathname.indexOf('/orrestapi/') + '/orrestapi/'.length);
    const query = search.length > 1 ? search : rest === 'releases' ? '?limit=200' : '';
    try {
      const answer = await fetch(server.root + rest + query);
      const contentType = rest.includes('preview-audio') ? 'audio/mpeg' : 'application/json';
      await route.fulfill({ status: 200, contentType, body: Buffer.from(await answer.arrayBuffer()) });
    } catch {
      await route.abort();
    }
  });
}

interface ServerAsset {
  id: string | number;
  title?: string;
  filename: string;
  type: string;
  bpm?: unknown;
  waveform?: { peaks?: number[] } | null;
}

async function releaseAssets(server: CatalogueServer, id: string | number): Promise<ServerAsset[]> {
  const detail = (await (await fetch(`${server.root}releases/${encodeURIComponent(id)}`)).json()) as { assets: ServerAsset[] };
  return detail.assets.filter((a) => a.type === 'audio');
}

const shownOrder = [
  'Fennraw Drums Volume 1',
  'Corvallen Drum Sessions',
  'Ashgrove Breaks',
  'Midimania',
  'Odd Crate',
  'Sallowby Drum Pack Vol. 1',
  'Sallowby Drum Pack Vol. 2',
];

describe('library browser', () => {
  let opened: EnginePage;
  let page: Page;
  let servers: Record<'array' | 'object', CatalogueServer>;
  let server: CatalogueServer;
  const consoleErrors: string[] = [];

  beforeAll(async () => {
    const [array, object] = await Promise.all([startCatalogueServer('array'), startCatalogueServer('object')]);
    servers = { array, object };
    opened = await openScreenPage();
    page = opened.page;
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    mkdirSync(screens, { recursive: true });
  });

  afterAll(async () => {
    await opened?.close();
    for (const s of Object.values(servers ?? {})) s.process.kill();
  });

  beforeEach(async () => {
    server = servers.array;
    server.requests.length = 0;
    consoleErrors.length = 0;
    await proxyTo(page, server);
  });

  afterEach(() => page.evaluate(() => (window as any).unmountLibrary?.()));

  /** Mounts the browser with a recording pick; every audio element made is kept for inspection. */
  async function mount() {
    await page.evaluate(async () => {
      const w = window as any;
      w.picked = [];
      w.players = [];
      const Native = w.NativeAudio ?? (w.NativeAudio = window.Audio);
      w.Audio = class extends Native {
        constructor() {
          super();
          w.players.push(this);
        }
      };
      const { LibraryBrowser } = await window.engineImport('/ui/library/LibraryBrowser.tsx');
      const unmount = window.mountScreen(LibraryBrowser, {
        onExtract: (asset: unknown) => w.picked.push(asset),
        actionLabel: 'Fill this loop',
      });
      w.unmountLibrary = () => {
        unmount();
        w.unmountLibrary = undefined;
      };
    });
  }

  const tiles = () => page.locator('.grid > button');
  const rows = () => page.locator('li');
  const row = (i: number) => rows().nth(i);
  const markers = () => rows().locator('button:first-child').allTextContents();
  const player = () =>
    page.evaluate(() => {
      const w = window as any;
      const p = w.players.at(-1) as HTMLAudioElement | undefined;
      return { made: w.players.length, src: p?.src, loop: p?.loop, paused: p?.paused };
    });

  async function openTile(title: string) {
    await tiles().filter({ hasText: title }).click();
    await page.getByText('← All packs').waitFor();
  }

  it.each(['array', 'object'] as const)('shows the releases of a list answered as %s, filtered and pinned', async (shape) => {
    server = servers[shape];
    await proxyTo(page, server);
    await mount();
    await tiles().first().waitFor();

    expect(await page.getByRole('heading').first().textContent()).toBe("Orrest · Ostwick's subscriber library");
    expect(await tiles().evaluateAll((all) => all.map((tile) => tile.children[1].textContent))).toEqual(shownOrder);
    expect(server.requests).toContain('GET /releases?limit=200');
    const artwork = await tiles().first().locator('img').getAttribute('src');
    expect(artwork).toBe(`${server.root}artwork/fennraw-drums-volume-1.svg?width=160`);
    expect(await tiles().filter({ hasText: 'Midimania' }).locator('img').count()).toBe(0);
    if (shape === 'array') await page.screenshot({ path: `${screens}/library-grid.png`, fullPage: true });
  });

  it.each([
    ['cannot be reached', (route: Route) => route.abort()],
    ['is an error page', (route: Route) => route.fulfill({ status: 200, body: '<html>502 Bad Gateway</html>' })],
    ['fails with a status', (route: Route) => route.fulfill({ status: 503, body: '[]' })],
  ])('says so when the release list %s', async (_, answer) => {
    let release!: () => void;
    const held = new Promise<void>((r) => (release = r));
    await page.route('**/orrestapi/releases', async (route) => {
      await held;
      await answer(route);
    });
    await mount();
    await page.getByText('Opening the Orrest…').waitFor();
    release();

    await page.getByText("Couldn't reach the Orrest — check your connection.").waitFor();
    expect(await page.getByText('Opening the Orrest…').count()).toBe(0);
    expect(await tiles().count()).toBe(0);
    expect(consoleErrors.some((m) => m.startsWith('orrest browse failed:'))).toBe(true);
  });

  it('reads the first 200 releases of a huge answer and loads artwork only from https or the catalogue server', async () => {
    const hostile = ['javascript:alert(1)', 'file:///etc/passwd', 'http://169.254.169.254/latest/meta-data/', 'data:image/svg+xml,<svg/>'];
    const artworkOf = (i: number) =>
      i < hostile.length ? hostile[i] : i % 2 ? `${server.root}artwork/tile-${i}.svg?width=200` : `https://artwork.invalid/${i}.jpg`;
    // Past the first few hundred, entries are kept small: serving the answer is not what is measured.
    const list = Array.from({ length: 200_000 }, (_, i) =>
      i < 400 ? { id: i, title: `R${i}`, genre: 'Loops and Samples', artworkUrlSm: artworkOf(i) } : { id: i, genre: 'Loops and Samples' },
    );
    await page.route('**/orrestapi/releases', (route) =>
      route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(list) }),
    );
    await page.route('https://artwork.invalid/**', (route) =>
      route.fulfill({ contentType: 'image/svg+xml', body: '<svg xmlns="http://www.w3.org/2000/svg"/>' }),
    );
    const asked: string[] = [];
    const record = (request: { url(): string }) => asked.push(request.url());
    page.on('request', record);
    try {
      await mount();
      await tiles().first().waitFor({ timeout: 90_000 });
      expect(await tiles().count()).toBe(200);
      const sources = await page.locator('.grid img').evaluateAll((all) => all.map((img) => img.getAttribute('src')!));
      expect(sources).toHaveLength(200 - hostile.length);
      expect(sources.every((src) => src.startsWith('https://artwork.invalid/') || src.startsWith(`${server.root}artwork/`))).toBe(true);
      await page.waitForFunction(() => [...document.querySelectorAll('.grid img')].every((img) => (img as HTMLImageElement).complete));
      const artworkAsked = asked.filter((url) => url.includes('artwork'));
      expect(artworkAsked.length).toBeLessThanOrEqual(200);
      expect(asked.filter((url) => !url.startsWith('http://127.0.0.1') && !url.startsWith('https://artwork.invalid/'))).toEqual([]);
    } finally {
      page.off('request', record);
      await page.unroute('https://artwork.invalid/**');
    }
  }, 120_000);

  it('opens a release with its loops, tempos and names, and goes back without fetching the list again', async () => {
    await mount();
    await openTile('Ashgrove Breaks');
    const expected = await releaseAssets(server, 102);

    expect(await page.locator('h3').textContent()).toBe('Ashgrove Breaks');
    expect(await page.getByText('Ashgrove Sound').count()).toBe(1);
    expect(await page.locator('header img').getAttribute('src')).toBe(`${server.root}artwork/ashgrove-breaks.svg?width=56`);
    expect(await rows().count()).toBe(expected.length);
    for (const [i, asset] of expected.entries()) {
      const text = await row(i).textContent();
      expect(text).toContain(asset.title ?? asset.filename);
      expect(text!.includes(' BPM')).toBe(typeof asset.bpm === 'number' && asset.bpm > 0);
      expect(await row(i).locator('svg').count()).toBe(asset.waveform?.peaks?.length ? 1 : 0);
    }
    expect(await markers()).toEqual(expected.map(() => '▶'));
    await row(0).locator('button').first().click();
    await page.mouse.move(0, 0);
    await page.screenshot({ path: `${screens}/library-release.png`, fullPage: true });

    const listRequests = server.requests.filter((r) => r.startsWith('GET /releases?')).length;
    await page.getByText('← All packs').click();
    await tiles().first().waitFor();
    expect(server.requests.filter((r) => r.startsWith('GET /releases?')).length).toBe(listRequests);

    await openTile('Sallowby Drum Pack Vol. 1');
    expect(await page.getByText('No audio loops in this pack.').count()).toBe(1);
  });

  it('keeps the grid and says so when a release answers without assets, disabling the tiles meanwhile', async () => {
    let release!: () => void;
    const held = new Promise<void>((r) => (release = r));
    await page.route('**/orrestapi/releases/101', async (route) => {
      await held;
      await route.fulfill({ status: 200, contentType: 'application/json', body: '{"error":"not found"}' });
    });
    await mount();
    await tiles().filter({ hasText: 'Corvallen' }).click();
    await page.waitForFunction(() => [...document.querySelectorAll('.grid > button')].every((b) => (b as HTMLButtonElement).disabled));
    release();

    await page.getByText("Couldn't load that pack.").waitFor();
    await page.waitForFunction(() => [...document.querySelectorAll('.grid > button')].every((b) => !(b as HTMLButtonElement).disabled));
    expect(await tiles().count()).toBe(shownOrder.length);

    await openTile('Fennraw');
    expect(await page.getByText("Couldn't load that pack.").count()).toBe(1);
  });

  it('auditions through one looping element: switching rows, stopping, Space', async () => {
    await mount();
    await openTile('Corvallen Drum Sessions');
    const assets = await releaseAssets(server, 101);
    const previewOf = (i: number) => `${server.root}assets/${encodeURIComponent(assets[i].id)}/preview-audio`;
    const sounding = () =>
      page.waitForFunction(() => {
        const p = (window as any).players.at(-1) as HTMLAudioElement;
        return !p.paused && p.currentTime > 0;
      });

    await row(0).locator('button').first().click();
    expect(await markers()).toEqual(['⏸', '▶', '▶']);
    await sounding();
    expect(await player()).toEqual({ made: 1, src: previewOf(0), loop: true, paused: false });

    await row(1).locator('button').first().click();
    expect(await markers()).toEqual(['▶', '⏸', '▶']);
    await sounding();
    expect(await player()).toEqual({ made: 1, src: previewOf(1), loop: true, paused: false });
    expect(server.requests.some((r) => r.startsWith(`GET /assets/${encodeURIComponent(assets[1].id)}/preview-audio`))).toBe(true);

    await row(1).locator('button').first().click();
    expect(await markers()).toEqual(['▶', '▶', '▶']);
    expect((await player()).paused).toBe(true);

    // Nothing focused, as after a click elsewhere: a focused button would take Space itself.
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('Control+Space');
    expect(await markers()).toEqual(['▶', '⏸', '▶']);
    await sounding();
    await page.keyboard.press('Space');
    expect(await markers()).toEqual(['▶', '▶', '▶']);
    expect((await player()).paused).toBe(true);

    // Held down (a key repeat) or typed into a text field, Space leaves the audition alone.
    await page.keyboard.down('Space');
    await page.keyboard.down('Space');
    await page.keyboard.up('Space');
    expect(await markers()).toEqual(['▶', '⏸', '▶']);
    await page.evaluate(() => document.body.appendChild(document.createElement('input')).focus());
    await page.keyboard.press('Space');
    expect(await markers()).toEqual(['▶', '⏸', '▶']);
    await page.evaluate(() => document.querySelector('input')!.remove());

    await page.evaluate(() => (window as any).unmountLibrary());
    expect((await player()).paused).toBe(true);
    await page.keyboard.press('Space');
    expect((await player()).paused).toBe(true);
    expect((await player()).made).toBe(1);
  });

  it('hands the picked loop on and stops the audition', async () => {
    await mount();
    await openTile('Corvallen Drum Sessions');
    const [first] = await releaseAssets(server, 101);
    await row(0).locator('button').first().click();
    await row(0).getByRole('button', { name: 'Fill this loop' }).click();

    expect(await markers()).toEqual(['▶', '▶', '▶']);
    expect((await player()).paused).toBe(true);
    const picked = await page.evaluate(() => (window as any).picked);
    expect(picked).toHaveLength(1);
    expect(picked[0]).toMatchObject({ id: first.id, title: first.title, filename: first.filename });
    expect(picked[0].bpm).toBe(first.bpm);
  });

  it('keeps ids with "/", "?" and ".." inside one path segment, and hands unusable tempos on as none', async () => {
    await mount();
    await openTile('Odd Crate');
    // The pack's view shows as its request leaves, before the server has seen it.
    await expect.poll(() => server.requests).toContain('GET /releases/crate%2F2%3Fb..');
    const assets = await releaseAssets(server, 'crate/2?b..');
    expect(await page.getByText(' BPM').count()).toBe(0);

    await row(0).locator('button').first().click();
    await page.waitForFunction(() => ((window as any).players.at(-1) as HTMLAudioElement).currentTime > 0);
    const segment = encodeURIComponent(assets[0].id);
    expect(segment).toContain('..%2Fodd%2F');
    expect(server.requests).toContain(`GET /assets/${segment}/preview-audio`);

    await row(2).getByRole('button', { name: 'Fill this loop' }).click();
    const [picked] = await page.evaluate(() => (window as any).picked);
    expect(picked.id).toBe(assets[2].id);
    expect(picked.bpm).toBeUndefined();
  });
});
