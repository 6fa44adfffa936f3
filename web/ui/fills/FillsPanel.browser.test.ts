import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { JSHandle, Page } from 'playwright-core';
import { openScreenPage, type EnginePage } from '../../test/browser';
import { drumLoopFile, type LoopOptions } from '../../test/fixtures/audio/drumLoop';
import type { BuildStep, PageFile, StartedSound } from '../../test/fixtures/ui/fillsProbe';
import { dropTexts } from './dropRules';

const screensDir = fileURLToPath(new URL('../../../build/screens/', import.meta.url));
const panel = '[data-testid=fills-panel]';
const playButton = 'button:has-text("Play phrase"), button:has-text("Stop")';

const mimeTypes: Record<string, string> = { wav: 'audio/wav', flac: 'audio/flac', mp3: 'audio/mpeg', aiff: 'audio/aiff' };

function loopFile(extension: 'wav' | 'flac' | 'mp3' | 'aiff', name: string, options: LoopOptions = { bars: 1 }): PageFile & { bytes: Buffer } {
  const bytes = Buffer.from(drumLoopFile(extension, options));
  return { name, type: mimeTypes[extension], base64: bytes.toString('base64'), bytes };
}

async function openFillsScreen(): Promise<EnginePage> {
  const opened = await openScreenPage();
  opened.page.on('pageerror', (error) => {
    throw error;
  });
  await opened.page.evaluate(async () => {
    const { installProbe, recordHandOver } = await window.engineImport('/test/fixtures/ui/fillsProbe.ts');
    installProbe();
    const { FillsPanel } = await window.engineImport('/ui/fills/FillsPanel.tsx');
    window.mountScreen(FillsPanel, { loadRequest: null, onExportReady: recordHandOver });
  });
  await opened.page.waitForSelector(panel);
  return opened;
}

async function transfer(page: Page, files: PageFile[], downloadUrl?: string): Promise<JSHandle> {
  return page.evaluateHandle(
    async ([list, url]) => {
      const { fileTransfer } = await window.engineImport('/test/fixtures/ui/fillsProbe.ts');
      return fileTransfer(list, url);
    },
    [files.map(({ name, type, base64 }) => ({ name, type, base64 })), downloadUrl] as const,
  );
}

/** Drags the files over the panel and drops them, as a file manager does. */
async function drop(page: Page, files: PageFile[]): Promise<void> {
  const dataTransfer = await transfer(page, files);
  for (const type of ['dragenter', 'dragover', 'drop']) await page.dispatchEvent(panel, type, { dataTransfer });
}

async function choose(page: Page, file: PageFile & { bytes: Buffer }): Promise<void> {
  await page.setInputFiles('input[type=file]', { name: file.name, mimeType: file.type, buffer: file.bytes });
}

const steps = (page: Page): Promise<BuildStep[]> => page.evaluate(() => window.fillsProbe.steps);
const started = (page: Page): Promise<StartedSound[]> => page.evaluate(() => window.fillsProbe.started);
const handOvers = (page: Page) => page.evaluate(() => window.fillsProbe.handOvers);
const probeErrors = (page: Page): Promise<string[]> => page.evaluate(() => window.fillsProbe.errors);
const loopName = (page: Page) => page.textContent('[data-testid=loop-name]');
const errorBox = (page: Page) => page.evaluate(() => document.querySelector('[role=alert]')?.textContent ?? null);

async function clearSteps(page: Page): Promise<void> {
  await page.evaluate(() => {
    window.fillsProbe.steps.length = 0;
  });
}

/** Waits until the loop named name is loaded and its new build has published `upTo` fills. */
async function waitForFills(page: Page, name: string, upTo = 72): Promise<void> {
  await page.waitForFunction(
    ([expected, count]) => {
      const built = window.fillsProbe.steps.map((s) => s.built);
      const first = built.indexOf(12);
      return document.querySelector('[data-testid=loop-name]')?.textContent === expected && first >= 0 && built.indexOf(count, first) >= 0;
    },
    [name, upTo] as const,
    { timeout: 60_000 },
  );
}

/**
 * Published counts seen on screen: 12 first, growing by whole batches up to 72. Two batches that
 * land between two frames may show up as one step.
 */
function expectBatches(counts: number[]): void {
  expect(counts[0]).toBe(12);
  expect(counts.at(-1)).toBe(72);
  counts.slice(1).forEach((n, i) => {
    expect(n % 12).toBe(0);
    expect(n).toBeGreaterThan(counts[i]);
  });
}

describe('fills screen in Chromium', () => {
  // Several checks share each page: a page takes seconds to open.
  const slow = 240_000;

  it(
    'loads WAV, FLAC, MP3 and AIFF by drop and by the picker, refuses MIDI and ignores link drags',
    async () => {
      const { page, close } = await openFillsScreen();
      try {
        for (const extension of ['wav', 'flac', 'mp3', 'aiff'] as const) {
          for (const how of ['drop', 'picker'] as const) {
            const file = loopFile(extension, `${how} loop.${extension}`);
            await clearSteps(page);
            await (how === 'drop' ? drop(page, [file]) : choose(page, file));
            await waitForFills(page, file.name, 12);
            expect(await page.textContent('[data-testid=loop-info]')).toMatch(/^your file\d+ BPM \(est\.\)· 2 bars total$/);
          }
        }
        expect(await page.inputValue('input[type=file]')).toBe('');

        const again = loopFile('wav', 'picker loop.wav');
        await clearSteps(page);
        await choose(page, again);
        await waitForFills(page, again.name, 12);

        const midi: PageFile & { bytes: Buffer } = {
          name: 'groove.mid',
          type: 'audio/midi',
          base64: Buffer.from('MThd').toString('base64'),
          bytes: Buffer.from('MThd'),
        };
        await drop(page, [midi]);
        expect(await errorBox(page)).toBe(dropTexts.midiDropped);
        await choose(page, midi);
        expect(await errorBox(page)).toBe(dropTexts.midiChosen);
        await drop(page, [{ name: 'notes.txt', type: 'text/plain', base64: btoa('hello') }]);
        expect(await errorBox(page)).toBe(dropTexts.notAudio);
        expect(await loopName(page)).toBe('picker loop.wav');

        const withMidi = loopFile('wav', 'beside the midi.wav');
        await clearSteps(page);
        await drop(page, [midi, withMidi]);
        await waitForFills(page, withMidi.name, 12);
        expect(await errorBox(page)).toBeNull();

        const link = await transfer(page, [loopFile('wav', 'from a page.wav')], 'audio/wav:from a page.wav:http://example.invalid/a.wav');
        await page.dispatchEvent(panel, 'dragenter', { dataTransfer: link });
        expect(await page.isVisible('text=Drop your loop')).toBe(false);
        await page.dispatchEvent(panel, 'drop', { dataTransfer: link });
        await page.waitForTimeout(300);
        expect(await loopName(page)).toBe(withMidi.name);

        const over = await transfer(page, [withMidi]);
        await page.dispatchEvent(panel, 'dragenter', { dataTransfer: over });
        expect(await page.isVisible('text=Drop your loop')).toBe(true);
        expect(await page.isVisible('text=Quorlin will build 72 fills out of it')).toBe(true);
        await page.dispatchEvent(`${panel} header`, 'dragenter', { dataTransfer: over });
        const back = await page.$(panel);
        await page.dispatchEvent(`${panel} header`, 'dragleave', { dataTransfer: over, relatedTarget: back });
        expect(await page.isVisible('text=Drop your loop')).toBe(true);
        await page.dispatchEvent(panel, 'dragleave', { dataTransfer: over });
        expect(await page.isVisible('text=Drop your loop')).toBe(false);
        expect(await probeErrors(page)).toEqual([]);
      } finally {
        await close();
      }
    },
    slow,
  );

  it(
    'a mono loop then a stereo loop: the mono phrase stays under its own name until the stereo fills exist, then only stereo sound',
    async () => {
      const { page, close } = await openFillsScreen();
      try {
        await drop(page, [loopFile('wav', 'mono.wav', { channels: 1 })]);
        await waitForFills(page, 'mono.wav');
        await page.keyboard.press('Space');
        expect(await page.textContent(playButton)).toBe('❚❚ Stop');
        expect((await started(page)).at(-1)).toMatchObject({ channels: 1, loop: true });

        await clearSteps(page);
        const before = (await started(page)).length;
        const handedBefore = (await handOvers(page)).length;
        await drop(page, [loopFile('wav', 'stereo.wav', { channels: 2 })]);
        await waitForFills(page, 'stereo.wav');
        // The mono run stays on screen and playable until the stereo run's first batch replaces it.
        const progress = await steps(page);
        const firstBatch = progress.findIndex((s) => s.built === 12);
        expect(progress.slice(0, firstBatch).at(-1)).toEqual({ built: 72, playable: true });
        expect(progress.every((s) => s.playable)).toBe(true);
        expect(progress[firstBatch]).toEqual({ built: 12, playable: true });
        expect(await page.textContent(playButton)).toBe('▶ Play phrase');

        // So does its export, under its own name: never a mono file under the new name, never none in between.
        const handed = (await handOvers(page)).slice(handedBefore);
        expect(handed).not.toContain(null);
        expect(handed.filter((h) => h?.filename.startsWith('stereo - ')).every((h) => h!.channels === 2)).toBe(true);
        expect(handed.filter((h) => h?.filename.startsWith('mono - ')).every((h) => h!.channels === 1)).toBe(true);
        expect(handed.at(-1)!.filename).toMatch(/^stereo - .+\.wav$/);

        await page.keyboard.press('Space');
        const sounds = (await started(page)).slice(before);
        expect(sounds.length).toBeGreaterThan(0);
        expect(sounds.every((s) => s.channels === 2)).toBe(true);
        expect(await probeErrors(page)).toEqual([]);
      } finally {
        await close();
      }
    },
    slow,
  );

  it(
    'builds 12 at a time with the selected fill first, plays by Space and button, switches in time and auditions',
    async () => {
      const { page, close } = await openFillsScreen();
      try {
        await drop(page, [loopFile('wav', 'Two Bar Groove.wav', { bars: 2, bpm: 120 })]);
        await waitForFills(page, 'Two Bar Groove.wav');
        const progress = (await steps(page)).filter((s) => s.built > 0 || s.playable);
        expect(progress[0]).toEqual({ built: 12, playable: true });
        expectBatches(progress.map((s) => s.built));
        expect(progress.every((s) => s.playable)).toBe(true);
        expect(await page.textContent('[data-testid=loop-info]')).toContain('· 2 bars total');
        expect(await page.locator('[data-testid=selected-dot]').count()).toBe(1);

        // Space toggles, once per key-down, auto-repeat included; not with Ctrl; not in the bar list.
        await page.keyboard.press('Space');
        expect(await page.textContent(playButton)).toBe('❚❚ Stop');
        await page.keyboard.press('Space');
        expect(await page.textContent(playButton)).toBe('▶ Play phrase');
        await page.keyboard.press('Control+Space');
        expect(await page.textContent(playButton)).toBe('▶ Play phrase');
        await page.focus('select');
        await page.keyboard.press('Space');
        expect(await page.textContent(playButton)).toBe('▶ Play phrase');
        await page.focus(playButton);
        const count = (await started(page)).length;
        await page.keyboard.down('Space');
        await page.keyboard.down('Space');
        await page.keyboard.up('Space');
        expect(await page.textContent(playButton)).toBe('▶ Play phrase');
        expect((await started(page)).length).toBe(count + 1);
        await page.click(playButton);
        expect(await page.textContent(playButton)).toBe('❚❚ Stop');
        expect(await page.isVisible('text=· switches in time')).toBe(true);

        // Another fill while playing takes over at the playhead, once it has moved (a state, not a
        // time: a busy machine holds the audio clock back). The phrase is 4 s: 10 % is 0.4 s in.
        await page.waitForFunction(
          (sel) => parseFloat((document.querySelector(sel) as HTMLElement | null)?.style.left ?? '0') > 10,
          '[data-testid=playhead]',
          { timeout: 30_000 },
        );
        const cardOf = async (n: number) =>
          page.locator(
            `button[data-fill-id="${await page.locator('button[data-fill-id][aria-pressed=false]:not(:disabled)').nth(n).getAttribute('data-fill-id')}"]`,
          );
        const other = await cardOf(0);
        await other.click();
        const switched = (await started(page)).at(-1)!;
        expect(switched.loop).toBe(true);
        expect(switched.offset).toBeGreaterThan(0.3);
        expect(await page.textContent(playButton)).toBe('❚❚ Stop');
        expect(await other.getAttribute('aria-pressed')).toBe('true');

        // A double-click auditions the fill alone from its start and stops the phrase.
        const auditioned = await cardOf(2);
        await auditioned.dblclick();
        const audition = (await started(page)).at(-1)!;
        expect(audition.loop).toBe(false);
        expect(await page.textContent(playButton)).toBe('▶ Play phrase');
        expect(await auditioned.getAttribute('class')).toContain('animate-pulse');
        expect(await auditioned.getAttribute('aria-pressed')).toBe('true');

        // A click at the strip's right edge seeks to just before the end.
        const strip = (await page.locator('[data-testid=phrase-strip]').boundingBox())!;
        await page.mouse.click(strip.x + strip.width - 0.5, strip.y + strip.height / 2);
        const playhead = '[data-testid=playhead]';
        // The seek lands with the next render, which a busy machine can hold back.
        await page
          .waitForFunction((sel) => parseFloat((document.querySelector(sel) as HTMLElement).style.left) > 99.5, playhead, { timeout: 10_000 })
          .catch(() => undefined);
        const left = await page.evaluate((sel) => parseFloat((document.querySelector(sel) as HTMLElement).style.left), playhead);
        expect(left).toBeGreaterThan(99.5);
        expect(left).toBeLessThan(100);
        await page.keyboard.press('Space');
        expect((await started(page)).at(-1)!.offset).toBeGreaterThan(3.9);

        mkdirSync(screensDir, { recursive: true });
        await page.screenshot({ path: `${screensDir}fills-screen.png`, fullPage: true });

        // Another bar rebuilds every fill and keeps playing; the first bar's phrase and export stay until the first batch.
        await clearSteps(page);
        const handedBefore = (await handOvers(page)).length;
        await page.selectOption('select', '1');
        await waitForFills(page, 'Two Bar Groove.wav');
        expect((await steps(page)).every((s) => s.playable)).toBe(true);
        expect((await handOvers(page)).slice(handedBefore)).not.toContain(null);
        const rebuilt = (await steps(page)).map((s) => s.built);
        expectBatches(rebuilt.slice(rebuilt.indexOf(12)).filter((n, i, all) => n !== all[i - 1]));
        expect(await page.textContent(playButton)).toBe('❚❚ Stop');
        expect((await started(page)).at(-1)).toMatchObject({ loop: true, channels: 2 });
        expect(await page.textContent('select')).toContain('bar 2');
        expect(await probeErrors(page)).toEqual([]);
      } finally {
        await close();
      }
    },
    slow,
  );
});
