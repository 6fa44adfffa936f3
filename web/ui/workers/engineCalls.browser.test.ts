import { openEnginePage, type EnginePage } from '../../test/browser';

interface LoopCase {
  label: string;
  bars: number;
  bpm: number;
  rate: number;
  channels: number;
  /** 0 is the whole loop, as the screen hands bar 1; later bars are one-bar copies. */
  bar: number;
}

const cases: LoopCase[] = [
  { label: '4-bar 105 BPM 48 kHz stereo, bar 1 (the whole loop)', bars: 4, bpm: 105, rate: 48000, channels: 2, bar: 0 },
  { label: 'the same loop, bar 3 (a one-bar copy)', bars: 4, bpm: 105, rate: 48000, channels: 2, bar: 2 },
  { label: '2-bar 97 BPM 44.1 kHz mono, bar 1', bars: 2, bpm: 97, rate: 44100, channels: 1, bar: 0 },
];

describe('the engine in workers and in the page', () => {
  let browser: EnginePage;
  beforeAll(async () => {
    browser = await openEnginePage();
  });
  afterAll(async () => {
    await browser?.close();
  });

  it.each(cases)('gives the same tempo, groove, phrases and card drawings to the byte, and the same renders: $label', async (loop) => {
    const result = await browser.page.evaluate(async ({ bars, bpm, rate, channels, bar }) => {
      const { pageCalls, workerCalls } = await window.engineImport('/ui/workers/engineCalls.ts');
      const { EngineWorkers } = await window.engineImport('/ui/workers/engineWorkers.ts');
      const { FillCatalog } = await window.engineImport('/engine/fills/catalog.ts');
      const { subBuffer } = await window.engineImport('/engine/render/subBuffer.ts');
      const { waveSummary } = await window.engineImport('/ui/wave/waveSummary.ts');
      const { tailOf } = await window.engineImport('/ui/fills/renderTail.ts');
      const synth = await window.engineImport('/test/fixtures/analysis/synth.ts');

      // The workers that really started, and the loops that crossed to them for their onsets.
      const counts = (await window.engineImport('/test/fixtures/workers/workerCounts.ts')).countWorkers();

      const length = Math.round(((bars * 240) / bpm) * rate);
      const plain = synth.buildAudio(
        rate,
        length,
        channels,
        synth.stepHits(synth.placeSteps(synth.rockBar, bars, bpm, rate), synth.synthKit(rate)),
      );
      const loopBuffer = new AudioBuffer({ numberOfChannels: channels, length, sampleRate: rate });
      for (let c = 0; c < channels; c++) loopBuffer.copyToChannel(plain.getChannelData(c), c);
      const barAudio: AudioBuffer = bar === 0 ? loopBuffer : subBuffer(loopBuffer, (bar * 240) / bpm, ((bar + 1) * 240) / bpm);

      interface Built {
        phrase: { style: { id: string }; hits: unknown[]; fillStart: number };
        final: AudioBuffer;
        fillWave: unknown;
      }
      // Keys sorted: a phrase that crossed back gets its style put back last.
      const canonical = (value: unknown): string =>
        JSON.stringify(value, (_key, v) =>
          v && typeof v === 'object' && !Array.isArray(v) ? Object.fromEntries(Object.entries(v).sort(([a], [b]) => (a < b ? -1 : 1))) : v,
        );
      const phraseOf = (fill: Built) => canonical({ ...fill.phrase, style: fill.phrase.style.id });
      // The offline renderer itself differs by a rounding step from one render to the next, in the page as well.
      const renderGap = (a: AudioBuffer, b: AudioBuffer) => {
        if (a.length !== b.length || a.numberOfChannels !== b.numberOfChannels || a.sampleRate !== b.sampleRate) return Infinity;
        let worst = 0;
        for (let c = 0; c < a.numberOfChannels; c++) {
          const x = a.getChannelData(c);
          const y = b.getChannelData(c);
          for (let i = 0; i < x.length; i++) worst = Math.max(worst, Math.abs(x[i] - y[i]));
        }
        return worst;
      };

      const workers = new EngineWorkers();
      const roads = { page: pageCalls, workers: workerCalls(workers) };
      const seen: Record<string, { tempo: number | null; groove: string; fills: Built[] }> = {};
      for (const [name, calls] of Object.entries(roads)) {
        calls.ahead(loopBuffer);
        const tempo = await calls.tempo(loopBuffer);
        const analysis = await calls.groove(barAudio, bpm);
        const fills: Built[] = [];
        for (const style of FillCatalog) fills.push(await calls.fill(barAudio, analysis, style));
        seen[name] = { tempo, groove: canonical(analysis), fills };
      }
      workers.stop();
      counts.restore();
      const differing = seen.page.fills
        .filter((fill, i) => {
          const other = seen.workers.fills[i];
          // Each drawing is checked against the page's own drawing of the same render.
          const pageWave = waveSummary(tailOf(other.final, other.phrase.fillStart), 64);
          return (
            phraseOf(fill) !== phraseOf(other) ||
            canonical(pageWave) !== canonical(other.fillWave) ||
            renderGap(fill.final, other.final) > 1e-6
          );
        })
        .map((fill) => fill.phrase.style.id);
      return {
        ready: counts.ready,
        onsetJobs: counts.jobs.onsets ?? 0,
        tempo: [seen.page.tempo, seen.workers.tempo],
        sameGroove: seen.page.groove === seen.workers.groove,
        onsets: JSON.parse(seen.page.groove).onsets.length,
        fills: seen.page.fills.length,
        withHits: seen.page.fills.filter((fill) => fill.phrase.hits.length > 0).length,
        differing,
      };
    }, loop);

    // A real worker served (a pool of one on two cores): a fallback to the page cannot pass for it.
    expect(result.ready).toBeGreaterThanOrEqual(1);
    // Bar 1 is the loop itself: the work asked ahead, its tempo and its groove share one crossing.
    expect(result.onsetJobs).toBe(loop.bar === 0 ? 1 : 2);
    expect(result.tempo[1]).toBe(result.tempo[0]);
    expect(result.sameGroove).toBe(true);
    expect(result.onsets).toBeGreaterThan(0);
    expect(result.fills).toBe(72);
    expect(result.withHits).toBe(72);
    expect(result.differing).toEqual([]);
  });
});
