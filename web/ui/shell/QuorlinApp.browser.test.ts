import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { plainAudio } from '../../engine/analysis/plainAudio';
import { encodeWav } from '../../engine/audio/encodeWav';
import { openAppPage, type EnginePage } from '../../test/browser';
import { phraseTake, rockBar, type Pattern } from '../../test/fixtures/analysis/synth';
import { installRecordingBridge, type SentEvent } from '../../test/recordingBridge';

const screensDir = fileURLToPath(new URL('../../../build/screens/', import.meta.url));
const fill: Pattern = rockBar.map((voices, i) => (i >= 12 ? ['mid'] : voices));

// Each test loads the whole page through the dev server: generous limits for a busy machine.
describe('the page in its shell', { timeout: 180_000 }, () => {
  let app: EnginePage;
  const captures = new Map<string, Uint8Array>();
  const captureFetches: string[] = [];

  beforeAll(async () => {
    mkdirSync(screensDir, { recursive: true });
    app = await openAppPage();
    app.page.setDefaultTimeout(90_000);
    await app.page.addInitScript(installRecordingBridge);
    // Every theme the page is drawn in, from its first frame on.
    await app.page.addInitScript(() => {
      const drawn: (string | null)[] = [];
      (window as any).__themesDrawn = drawn;
      new MutationObserver(() => {
        const now = document.documentElement.getAttribute('data-theme');
        if (drawn[drawn.length - 1] !== now) drawn.push(now);
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-theme'] });
    });
    // The page's font faces as its first render lands, and when it lands.
    await app.page.addInitScript(() => {
      new MutationObserver((_, observer) => {
        if (!document.getElementById('root')?.firstChild) return;
        observer.disconnect();
        (window as any).__firstRenderAt = performance.now();
        (window as any).__facesAtFirstRender = [...document.fonts].map((face) => `${face.family} ${face.weight} ${face.status}`);
      }).observe(document, { subtree: true, childList: true });
    });
    await app.page.route('**/capture.wav?*', (route) => {
      const url = new URL(route.request().url());
      captureFetches.push(`${url.pathname.split('/').pop()}${url.search}`);
      const body = captures.get(url.searchParams.get('id') ?? '');
      return body ? route.fulfill({ body: Buffer.from(body), contentType: 'audio/wav' }) : route.fulfill({ status: 404 });
    });
  }, 180_000);
  afterAll(() => app?.close());

  /** Opens the page on fresh storage holding only `stored`, and waits for its "ready". */
  async function openPage(query = '', stored: Record<string, string> = {}) {
    const { page, baseUrl } = app;
    await page.goto(`${baseUrl}/test/blank.html`);
    await page.evaluate((items) => {
      localStorage.clear();
      for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
    }, stored);
    await page.goto(`${baseUrl}/plugin.html${query}`);
    await page.waitForFunction(() => window.__sentToNative.some((e) => e.payload?.type === 'ready'));
    return page;
  }

  const sent = () => app.page.evaluate(() => window.__sentToNative);
  const status = () => app.page.getByRole('status').textContent();
  const waitForStatus = (pattern: string) =>
    app.page.waitForFunction((text) => document.querySelector('[role=status]')?.textContent === text, pattern);
  const fillsScreen = () => app.page.getByRole('region', { name: 'Fills' });
  const shot = async (name: string) => {
    await app.page.evaluate(() => document.fonts.ready);
    await app.page.waitForTimeout(300); // let colour transitions settle
    await app.page.screenshot({ path: `${screensDir}${name}.png` });
  };
  const theme = () => app.page.evaluate(() => [document.documentElement.dataset.theme, localStorage.getItem('orrest.theme')]);
  const starterLoaded = () =>
    app.page.waitForFunction(() => document.querySelector('[role=status]')?.textContent?.includes('or capture your own track'));

  it('sends the empty export first, then "ready", and opens on a random starter loop with the tour', async () => {
    const page = await openPage();
    const [first, second] = await sent();
    expect(first).toEqual({ eventId: 'hyToNative', payload: { type: 'exportState', filename: '', base64: '' } });
    expect(Object.keys(first.payload)).toEqual(['type', 'filename', 'base64']);
    expect(second).toEqual({ eventId: 'hyToNative', payload: { type: 'ready' } });

    const starter = page.getByTitle('Bundled starter loops — a different one opens every launch');
    const shown = (await starter.locator('option:checked').textContent())!;
    const [name, bpm] = shown.split(' · ');
    await waitForStatus(`${name} · ${bpm} BPM — or capture your own track`);
    await expect.poll(() => fillsScreen().textContent()).toContain(name);
    // The loop it opens on is the one it asked for as its script started, once.
    const asked = await page.evaluate(() =>
      performance
        .getEntriesByType('resource')
        .filter((entry) => entry.name.endsWith('.wav'))
        .map((entry) => ({ file: entry.name.split('/').pop(), beforeFirstRender: entry.startTime < (window as any).__firstRenderAt })),
    );
    // Its file is named after the loop and its tempo.
    const file = expect.stringMatching(new RegExp(`^${name.split(' ')[0].toLowerCase()}-${bpm}-`));
    expect(asked).toEqual([{ file, beforeFirstRender: true }]);

    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    expect(await page.evaluate(() => localStorage.getItem('orrest.theme'))).toBe('dark');
    expect(await page.getByRole('dialog').textContent()).toContain('1 / 7');
    await shot('shell-tour');
  });

  it('loads another starter from the Try list, saying so at once, and keeps the loop when one fails', async () => {
    const page = await openPage('?tour=0');
    await starterLoaded();
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/assets/*.wav', async (route) => {
      await held;
      await route.continue();
    });
    const starter = page.getByTitle('Bundled starter loops — a different one opens every launch');
    await starter.selectOption('3');
    const [name, bpm] = (await starter.locator('option:checked').textContent())!.split(' · ');
    await waitForStatus(`loading ${name}…`);
    release();
    await waitForStatus(`${name} · ${bpm} BPM — or capture your own track`);
    await expect.poll(() => fillsScreen().textContent()).toContain(name);
    await page.unroute('**/assets/*.wav');

    await page.route('**/assets/*.wav', (route) => route.abort());
    await starter.selectOption('5');
    await waitForStatus("couldn't load that starter loop");
    expect(await starter.inputValue()).toBe('5');
    expect(await fillsScreen().textContent()).toContain(name);
    await page.unroute('**/assets/*.wav');
  });

  it('says so when the starter it asked for before its first render cannot be fetched', async () => {
    await app.page.route('**/assets/*.wav', (route) => route.abort());
    try {
      await openPage('?tour=0');
      await waitForStatus("couldn't load that starter loop");
    } finally {
      await app.page.unroute('**/assets/*.wav');
    }
  });

  it("never lets a starter that began earlier replace the user's own file; a starter chosen afterwards still loads", async () => {
    const { page } = app;
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/assets/*.wav', async (route) => {
      await held;
      await route.continue();
    });
    const mine = encodeWav(phraseTake([rockBar, fill], 100, 0, 2, 48000), 16);
    try {
      await openPage('?tour=0');
      const starter = page.getByTitle('Bundled starter loops — a different one opens every launch');
      const [first] = (await starter.locator('option:checked').textContent())!.split(' · ');
      await waitForStatus(`loading ${first}…`);
      await page.setInputFiles('input[type=file]', { name: 'mine.wav', mimeType: 'audio/wav', buffer: Buffer.from(mine) });
      await page.waitForFunction(() => document.querySelector('[data-testid=loop-name]')?.textContent === 'mine.wav');

      release();
      await waitForStatus('your own loop');
      expect(await page.textContent('[data-testid=loop-name]')).toBe('mine.wav');
      await expect.poll(async () => (await sent()).at(-1)?.payload.filename, { timeout: 30_000 }).toMatch(/^mine - .+\.wav$/);

      await starter.selectOption('1');
      const [second, bpm] = (await starter.locator('option:checked').textContent())!.split(' · ');
      await waitForStatus(`${second} · ${bpm} BPM — or capture your own track`);
      await page.waitForFunction((name) => document.querySelector('[data-testid=loop-name]')?.textContent === name, second);
    } finally {
      release();
      await page.unroute('**/assets/*.wav');
    }
  });

  it('runs a capture from the button to the loop it finds', async () => {
    const sr = 48000;
    captures.set('1', encodeWav(phraseTake([rockBar, rockBar, rockBar, fill], 97.5, 0.4, 7.4, sr), 16));
    // Undithered, so that the silence stays silent and offers no tempo.
    captures.set('2', encodeWav(plainAudio([new Float32Array(3 * sr), new Float32Array(3 * sr)], sr), 24));
    const page = await openPage('?tour=0');
    await starterLoaded();
    const button = page.getByRole('button', { name: '● Capture track' });
    await button.click();

    const event = (state: object) => page.evaluate((s) => window.__fromNative('hyFromNative', s), state);
    const peaks = Array.from({ length: 90 }, (_, i) => 0.2 + 0.6 * Math.abs(Math.sin(i * 0.7)) * (i % 4 === 0 ? 1 : 0.5));
    await event({ capturing: true, seconds: 12.34, hostBpm: 97.5, captureId: 0, peaks });
    await waitForStatus('listening to the track…');
    await page.getByText('host 98 BPM').waitFor();
    await page.getByRole('button', { name: '◼ Stop (12.3s)' }).click();
    await shot('shell-capturing');

    await event({ capturing: false, seconds: 7, hostBpm: 97.5, captureId: 1 });
    await waitForStatus('captured · 4 bars at 98 BPM');
    await expect.poll(() => fillsScreen().textContent()).toContain('DAW capture 1 · auto-loop 4 bars');
    await event({ hostBpm: 101 });
    await event({ capturing: false, seconds: 3, hostBpm: 0, captureId: 2 });
    await waitForStatus('captured · 120 BPM');
    await expect.poll(() => fillsScreen().textContent()).toContain('DAW capture 2');
    expect(captureFetches).toEqual(['capture.wav?id=1', 'capture.wav?id=2']);

    const types = (await sent()).map((e: SentEvent) => e.payload.type).filter((t: string) => t.endsWith('Capture'));
    expect(types).toEqual(['startCapture', 'stopCapture']);
  });

  it('keeps an unreadable capture from replacing the loop', async () => {
    const page = await openPage('?tour=0');
    await starterLoaded();
    const name = (await status())!.split(' · ')[0];
    await page.evaluate(() => window.__fromNative('hyFromNative', { capturing: false, seconds: 2, hostBpm: 0, captureId: 9 }));
    await waitForStatus("couldn't read that capture");
    expect(await fillsScreen().textContent()).toContain(name);
    expect(await fillsScreen().textContent()).not.toContain('DAW capture 9');
  });

  it('renders first once its own fonts are in, so its first frame is laid out in them', async () => {
    const page = await openPage();
    const faces: string[] = await page.evaluate(() => (window as any).__facesAtFirstRender);
    expect(faces).not.toHaveLength(0);
    expect(faces.filter((face) => !face.endsWith(' loaded'))).toEqual([]);
  });

  it('takes a theme and a seen tour from the address, drawing the stored theme until the shell mounts', async () => {
    const page = await openPage('?theme=aurora&tour=0', { 'orrest.theme': 'cool-light' });
    expect(await page.evaluate(() => (window as any).__themesDrawn)).toEqual(['cool-light', 'aurora']);
    expect(await theme()).toEqual(['aurora', 'aurora']);
    expect(await page.evaluate(() => localStorage.getItem('orrest.quorlin.tour'))).toBe('1');
    expect(await page.getByRole('dialog').count()).toBe(0);

    await page.goto(`${app.baseUrl}/plugin.html`);
    await page.waitForFunction(() => document.documentElement.dataset.theme === 'aurora');
    expect(await page.getByRole('dialog').count()).toBe(0);

    await page.goto(`${app.baseUrl}/plugin.html?theme=hybrid`);
    await page.waitForFunction(() => document.documentElement.dataset.theme === 'hybrid');
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(13, 10, 7)');
  });

  it('switches themes from the picker and reopens the tour from "?" at its first step', async () => {
    const page = await openPage('?tour=0');
    await starterLoaded();
    for (const [label, key] of [
      ['Aurora', 'aurora'],
      ['Cool Light', 'cool-light'],
      ['Original', 'dark'],
    ]) {
      await page.getByRole('button', { name: 'Theme settings' }).click();
      if (key === 'dark') await shot('shell-theme-menu');
      await page.getByRole('menuitemradio', { name: label }).click();
      expect(await theme()).toEqual([key, key]);
      const logoFilter = await page.getByAltText('Ostwick').evaluate((img) => getComputedStyle(img).filter);
      expect(logoFilter).toBe(key === 'cool-light' ? 'invert(0.82)' : 'none');
      await shot(`shell-theme-${key}`);
    }

    await page.getByRole('button', { name: 'Product tour' }).click();
    await page.getByRole('button', { name: 'step 5' }).click();
    await page.getByRole('button', { name: 'Skip' }).click();
    expect(await page.getByRole('dialog').count()).toBe(0);
    await page.getByRole('button', { name: 'Product tour' }).click();
    expect(await page.getByRole('dialog').textContent()).toContain('1 / 7');
    expect(await page.evaluate(() => localStorage.getItem('orrest.quorlin.tour'))).toBe('1');
  });

  it.each([
    [1020, 776],
    [760, 526],
  ])('lets everything be scrolled clear of the theme and tour buttons at %ix%i', async (width, height) => {
    const page = await openPage('?tour=0');
    await page.setViewportSize({ width, height });
    try {
      await starterLoaded();
      await page.getByRole('button', { name: 'Download' }).and(page.locator(':enabled')).waitFor();
      await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
      const { contentBottom, buttonsTop } = await page.evaluate(() => {
        const top = (label: string) => document.querySelector(`[aria-label="${label}"]`)!.getBoundingClientRect().top;
        return {
          contentBottom: document.querySelector('[aria-label=Fills]')!.getBoundingClientRect().bottom,
          buttonsTop: Math.min(top('Theme settings'), top('Product tour')),
        };
      });
      expect(contentBottom).toBeLessThanOrEqual(buttonsTop);
      await shot(`shell-bottom-${width}x${height}`);
    } finally {
      await page.setViewportSize({ width: 1020, height: 776 });
    }
  });

  it('keeps the fills screen mounted behind the library tab', async () => {
    const page = await openPage('?tour=0');
    await starterLoaded();
    const name = (await status())!.split(' · ')[0];
    const mark = () => page.evaluate(() => ((document.querySelector('[aria-label=Fills]')!.firstElementChild as any).__kept = true));
    const kept = () => page.evaluate(() => (document.querySelector('[aria-label=Fills]')!.firstElementChild as any).__kept === true);
    await mark();
    await page.getByRole('button', { name: 'Orrest Library' }).click();
    expect(await fillsScreen().count()).toBe(0);
    expect(await page.getByRole('region', { name: 'Orrest Library' }).count()).toBe(1);
    await page.getByRole('button', { name: 'Fills', exact: true }).click();
    expect(await page.getByRole('region', { name: 'Orrest Library' }).count()).toBe(0);
    expect(await kept()).toBe(true);
    expect(await fillsScreen().textContent()).toContain(name);
  });

  it.each([
    [92, '92 BPM·'],
    [1e308, 'BPM (est.)·'],
  ])('loads a library pick at a catalogue tempo of %s into the fills screen, back on its tab', async (bpm, tempoText) => {
    const groove = encodeWav(phraseTake([rockBar, fill], 92, 0, 4, 48000), 24);
    const previews: string[] = [];
    const { page } = app;
    await page.route('**/orrestapi-root.json', (route) => route.fulfill({ json: { apiRoot: 'https://catalogue.invalid/' } }));
    await page.route('**/orrestapi/**', (route) => {
      const path = new URL(route.request().url()).pathname.split('/orrestapi/')[1];
      if (path === 'releases') {
        return route.fulfill({ json: [{ id: 5, slug: 'test-pack', title: 'Test Pack', genre: 'Loops and Samples' }] });
      }
      if (path === 'releases/5') {
        return route.fulfill({ json: { assets: [{ id: 77, type: 'audio', title: 'Dusty groove', filename: 'dusty.wav', bpm }] } });
      }
      previews.push(path);
      return route.fulfill({ body: Buffer.from(groove), contentType: 'audio/wav' });
    });
    await openPage('?tour=0');
    await starterLoaded();
    await page.getByRole('button', { name: 'Orrest Library' }).click();
    await page.getByRole('button', { name: /Test Pack/ }).click();
    await page.getByRole('button', { name: 'Fill this loop' }).waitFor();
    await shot('shell-library');
    await page.getByRole('button', { name: 'Fill this loop' }).click();
    await waitForStatus('Dusty groove — from the Orrest');
    expect(previews).toEqual(['assets/77/preview-audio']);
    expect(await page.getByRole('button', { name: 'Fills', exact: true }).getAttribute('aria-pressed')).toBe('true');
    // The status comes before the screen has decoded the pick: wait for the decode, not a second.
    await expect.poll(() => fillsScreen().textContent(), { timeout: 30_000 }).toContain('Dusty groove');
    await page.getByText('· 2 bars total').waitFor();
    expect(await page.textContent('[data-testid=loop-info]')).toContain(tempoText);
    expect(await page.getByRole('button', { name: 'Orrest Library' }).count()).toBe(1);
    await page.unroute('**/orrestapi/**');
    await page.unroute('**/orrestapi-root.json');
  });

  it('keeps the header, the tabs and the fills screen when the library fails while drawing', async () => {
    const { page } = app;
    await page.route('**/orrestapi-root.json', (route) => route.fulfill({ json: { apiRoot: 'https://catalogue.invalid/' } }));
    await page.route('**/orrestapi/releases', (route) =>
      route.fulfill({
        json: [{ id: 5, title: 'Test Pack', genre: 'Loops and Samples', artworkUrlSm: 'https://catalogue.invalid/a.svg?width=200' }],
      }),
    );
    try {
      await openPage('?tour=0');
      await starterLoaded();
      const name = (await status())!.split(' · ')[0];
      // The artwork's width reads the display's pixel ratio while the grid is drawn.
      await page.evaluate(() =>
        Object.defineProperty(window, 'devicePixelRatio', {
          configurable: true,
          get() {
            throw new RangeError('Invalid array length');
          },
        }),
      );
      await page.getByRole('button', { name: 'Orrest Library' }).click();
      const library = page.getByRole('region', { name: 'Orrest Library' });
      await library.getByText('The library ran into a problem. Open the Fills tab and come back to try again.').waitFor();
      expect(await page.getByText('drop a bar · get the answer').count()).toBe(1);

      await page.getByRole('button', { name: 'Fills', exact: true }).click();
      expect(await fillsScreen().textContent()).toContain(name);
      await page.getByRole('button', { name: 'Theme settings' }).click();
      await page.getByRole('menuitemradio', { name: 'Aurora' }).click();
      expect(await theme()).toEqual(['aurora', 'aurora']);
    } finally {
      await page.unroute('**/orrestapi/releases');
      await page.unroute('**/orrestapi-root.json');
    }
  });

  it('relays the export file whole, in the order asked, and the shim sends its messages type first', async () => {
    const { page } = app;
    await page.goto(`${app.baseUrl}/test/blank.html`);
    const relayed = await page.evaluate(async () => {
      const { relayExport } = await window.engineImport('/ui/shell/relayExport.ts');
      const bytes = new Uint8Array(10 * 1024 * 1024);
      for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 31 + (i >>> 13)) & 0xff;
      window.__sentToNative.length = 0;
      relayExport({ filename: 'Groove fill.wav', bytes });
      relayExport(null);
      // The file's text is made over several tasks; the empty one waits behind it.
      while (window.__sentToNative.length < 2) await new Promise((r) => setTimeout(r, 10));
      const [whole, none] = window.__sentToNative.map((e) => e.payload);
      const back = Uint8Array.from(atob(whole.base64), (c) => c.charCodeAt(0));
      return {
        keys: Object.keys(whole),
        filename: whole.filename,
        same: back.length === bytes.length && back.every((b, i) => b === bytes[i]),
        none,
      };
    });
    expect(relayed).toEqual({
      keys: ['type', 'filename', 'base64'],
      filename: 'Groove fill.wav',
      same: true,
      none: { type: 'exportState', filename: '', base64: '' },
    });

    await openPage();
    const shim = await page.evaluate(() => {
      window.__sentToNative.length = 0;
      const m = { filename: 'a.mid', base64: 'TVRoZA==' };
      window.orrestDesktop!.downloadFile(m);
      window.orrestDesktop!.startDragMidi(m);
      window.orrestDesktop!.saveMidi(m);
      window.orrestDesktop!.startDragSample();
      const sentWithBridge = window.__sentToNative.map((e) => [e.eventId, Object.keys(e.payload), e.payload.type]);
      const bridge = window.__JUCE__;
      delete window.__JUCE__;
      window.orrestDesktop!.downloadFile(m);
      window.__JUCE__ = bridge;
      return {
        sentWithBridge,
        total: window.__sentToNative.length,
        version: window.orrestDesktop!.version,
        platform: window.orrestDesktop!.platform,
      };
    });
    expect(shim).toEqual({
      sentWithBridge: [
        ['hyToNative', ['type', 'filename', 'base64'], 'downloadExport'],
        ['hyToNative', ['type', 'filename', 'base64'], 'dragExport'],
        ['hyToNative', ['type', 'filename', 'base64'], 'saveExport'],
      ],
      total: 3,
      version: 'plugin',
      platform: 'juce',
    });
  });
});
