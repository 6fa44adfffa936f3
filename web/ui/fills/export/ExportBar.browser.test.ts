import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseMidi } from 'midi-file';
import { openScreenPage, type EnginePage } from '../../../test/browser';
import { inScratchDir } from '../../../test/fixtures/audio/toneFile';
import type { ExportPayload } from '../../shell/desktopBridge';

const screens = fileURLToPath(new URL('../../../../build/screens/', import.meta.url));

interface DesktopMessage extends ExportPayload {
  type: string;
}

/** What sox reads back from a WAV: rate, channels, bits, encoding and frames. */
function soxReads(payload: ExportPayload): string[] {
  return inScratchDir((dir) => {
    const path = join(dir, 'export.wav');
    writeFileSync(path, Buffer.from(payload.base64, 'base64'));
    // A full read of the samples fails on a file whose sizes do not match its data.
    execFileSync('sox', [path, '-n', 'stat'], { stdio: 'pipe' });
    return ['-r', '-c', '-b', '-e', '-s'].map((flag) => execFileSync('soxi', [flag, path]).toString().trim());
  });
}

function midiNotes(payload: ExportPayload): number[] {
  const track = parseMidi(Buffer.from(payload.base64, 'base64')).tracks[0];
  return track.flatMap((event) => (event.type === 'noteOn' ? [event.noteNumber] : []));
}

describe('export bar in headless Chromium', () => {
  let screen: EnginePage;

  beforeAll(async () => {
    screen = await openScreenPage();
    mkdirSync(screens, { recursive: true });
  });
  afterAll(async () => {
    await screen?.close();
  });

  async function mountBar(props: { built?: boolean } = {}) {
    await screen.page.evaluate(async (props) => {
      localStorage.clear();
      document.getElementById('root')!.replaceChildren();
      window.handedOver = [];
      const messages: DesktopMessage[] = [];
      const send = (type: string) => (payload: ExportPayload) => messages.push({ type, ...payload });
      (window as unknown as { desktopMessages: DesktopMessage[] }).desktopMessages = messages;
      window.orrestDesktop = {
        version: 'plugin',
        platform: 'juce',
        startDragSample() {},
        onDragFailed() {},
        startDragMidi: send('dragExport'),
        saveMidi: send('saveExport'),
        downloadFile: send('downloadExport'),
      };
      const { ExportBarHarness } = await window.engineImport('/test/fixtures/ui/ExportBarHarness.tsx');
      window.mountScreen(ExportBarHarness, props);
    }, props);
    await screen.page.getByRole('button', { name: 'Download' }).waitFor();
  }

  // The files stay in the page; only the one looked at crosses over.
  const handOverCount = () => screen.page.evaluate(() => window.handedOver.length);
  const handOver = (index: number) => screen.page.evaluate((index) => window.handedOver.at(index)!, index);
  const desktopMessages = () => screen.page.evaluate(() => (window as unknown as { desktopMessages: DesktopMessage[] }).desktopMessages);

  it('hands over files that sox and a MIDI reader take, under the expected names', async () => {
    await mountBar();
    const { page } = screen;
    expect(await handOverCount()).toBe(1);
    const steps: [string, () => Promise<unknown>, string, (payload: ExportPayload) => unknown, unknown][] = [
      ['mount', async () => {}, 'My Loop take 2 - Smells Like.wav', soxReads, ['48000', '2', '24', 'Signed Integer PCM', '192000']],
      [
        '16-bit',
        () => page.getByTitle(/^16-bit/).selectOption('16'),
        'My Loop take 2 - Smells Like.wav',
        soxReads,
        ['48000', '2', '16', 'Signed Integer PCM', '192000'],
      ],
      [
        '32-bit',
        () => page.getByTitle(/^16-bit/).selectOption('32'),
        'My Loop take 2 - Smells Like.wav',
        soxReads,
        ['48000', '2', '32', 'Floating Point PCM', '192000'],
      ],
      [
        'fill only',
        () => page.getByRole('button', { name: 'Fill only' }).click(),
        'My Loop take 2 - Smells Like (fill).wav',
        soxReads,
        ['48000', '2', '32', 'Floating Point PCM', '48000'],
      ],
      ['midi', () => page.getByRole('button', { name: 'midi' }).click(), 'My Loop take 2 - Smells Like (fill).mid', midiNotes, [38, 36]],
      [
        'full phrase',
        () => page.getByRole('button', { name: 'Full phrase' }).click(),
        'My Loop take 2 - Smells Like.mid',
        midiNotes,
        [36, 38, 42, 36, 38, 36],
      ],
      ['BFD 3', () => page.getByTitle(/keymap/).selectOption('bfd'), 'My Loop take 2 - Smells Like.mid', midiNotes, [24, 26, 30, 24, 26, 24]],
    ];
    for (const [index, [step, act, filename, read, expected]] of steps.entries()) {
      await act();
      expect(await handOverCount(), step).toBe(index + 1);
      const handed = await handOver(index);
      expect(handed?.filename, step).toBe(filename);
      expect(read(handed!), step).toEqual(expected);
    }
  });

  it('sends the file from Download and the drag strip through the page shim', async () => {
    await mountBar();
    const { page } = screen;
    await page.getByTitle(/^Sample rate/).selectOption('96000');
    await page.screenshot({ path: join(screens, 'export-bar-wav.png') });

    await page.getByRole('button', { name: 'Download' }).click();
    const strip = page.getByTitle('Drag straight into your DAW');
    await strip.hover();
    await page.mouse.down();
    await page.mouse.move(400, 20, { steps: 5 });
    await page.mouse.up();
    const messages = await desktopMessages();
    expect(await handOverCount()).toBe(2);
    expect(messages.map(({ type, filename }) => [type, filename])).toEqual([
      ['downloadExport', 'My Loop take 2 - Smells Like.wav'],
      ['dragExport', 'My Loop take 2 - Smells Like.wav'],
    ]);
    for (const message of messages) expect(soxReads(message)).toEqual(['48000', '2', '24', 'Signed Integer PCM', '192000']);

    await page.getByRole('button', { name: 'midi' }).click();
    await page.screenshot({ path: join(screens, 'export-bar-midi.png') });
    await page.getByRole('button', { name: 'Download' }).click();
    const midi = (await desktopMessages()).at(-1)!;
    expect([midi.type, midi.filename, midi.base64]).toEqual([
      'downloadExport',
      'My Loop take 2 - Smells Like.mid',
      (await handOver(-1))!.base64,
    ]);
  });

  it('hands over none and keeps Download and the strip idle until the fill lands', async () => {
    await mountBar({ built: false });
    const { page } = screen;
    await page.screenshot({ path: join(screens, 'export-bar-waiting.png') });
    expect(await page.getByRole('button', { name: 'Download' }).isDisabled()).toBe(true);
    expect(await page.getByTitle('Drag straight into your DAW').getAttribute('draggable')).toBe('false');
    expect([await handOverCount(), await handOver(0)]).toEqual([1, null]);
  });
});
