import { openScreenPage, type EnginePage } from '../../test/browser';
import { drumLoopFile } from '../../test/fixtures/audio/drumLoop';
import { loadErrors } from '../fills/loopState';

const panel = '[data-testid=fills-panel]';

describe('an engine worker that throws', () => {
  let browser: EnginePage;
  beforeAll(async () => {
    browser = await openScreenPage();
    // Every worker the page starts loads, says it is ready, then throws on each job it is given.
    await browser.page.evaluate(() => {
      const script = "postMessage({ ready: true }); onmessage = () => { throw new Error('engine failure inside a worker'); };";
      const url = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
      const PageWorker = window.Worker;
      window.Worker = class extends PageWorker {
        constructor(_url: string | URL, options?: WorkerOptions) {
          super(url, { ...options, type: 'classic' });
        }
      };
    });
  });
  afterAll(async () => {
    await browser?.close();
  });

  const cases = [
    { label: 'the bar analysis of a loop handed over with its tempo', text: loadErrors.build, file: false },
    { label: 'the tempo estimate of a chosen file', text: loadErrors.file, file: true },
  ];

  it.each(cases)('shows the screen’s own error for $label', async ({ text, file }) => {
    const { page } = browser;
    await page.evaluate(async (withRequest) => {
      const { FillsPanel } = await window.engineImport('/ui/fills/FillsPanel.tsx');
      const synth = await window.engineImport('/test/fixtures/analysis/synth.ts');
      const rate = 48000;
      const length = Math.round(((2 * 240) / 105) * rate);
      const plain = synth.buildAudio(rate, length, 2, synth.stepHits(synth.placeSteps(synth.rockBar, 2, 105, rate), synth.synthKit(rate)));
      const audio = new AudioBuffer({ numberOfChannels: 2, length, sampleRate: rate });
      for (let c = 0; c < 2; c++) audio.copyToChannel(plain.getChannelData(c), c);
      const loadRequest = withRequest ? { id: 1, name: 'handed over', data: { kind: 'audio', audio }, bpm: 105 } : null;
      (window as unknown as { unmountScreen?: () => void }).unmountScreen?.();
      (window as unknown as { unmountScreen?: () => void }).unmountScreen = window.mountScreen(FillsPanel, {
        loadRequest,
        onExportReady: () => undefined,
      });
    }, !file);
    await page.waitForSelector(panel);
    if (file) {
      const bytes = Buffer.from(drumLoopFile('wav', { bars: 1 }));
      await page.setInputFiles('input[type=file]', { name: 'chosen.wav', mimeType: 'audio/wav', buffer: bytes });
    }
    await page.waitForFunction((expected) => document.querySelector('[role=alert]')?.textContent === expected, text, { timeout: 30_000 });
    expect(await page.isVisible(panel)).toBe(true);
  });
});
