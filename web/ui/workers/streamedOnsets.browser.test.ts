import { openEnginePage, type EnginePage } from '../../test/browser';

describe('a long loop crossing to the workers in parts', () => {
  let browser: EnginePage;
  beforeAll(async () => {
    browser = await openEnginePage();
  });
  afterAll(async () => {
    await browser?.close();
  });

  // 0 parts: the loop goes through the screen's engine calls, which cross it in parts when it is
  // longer than one; otherwise streamedOnsets with parts of that many frames.
  it.each([
    { label: 'parts of 37 hops, the last one short', seconds: 6.3, partFrames: 37 * 256 },
    { label: 'parts of 65536 frames', seconds: 6.3, partFrames: 65536 },
    { label: 'the screen’s engine calls on a loop longer than one part', seconds: 25, partFrames: 0 },
  ])('finds the onsets, flux and tempo of the whole mix, to the bit: $label', async ({ seconds, partFrames }) => {
    const result = await browser.page.evaluate(
      async ({ seconds, partFrames }) => {
        const { streamedOnsets, partFrames: defaultPart } = await window.engineImport('/ui/workers/streamedOnsets.ts');
        const { pageCalls, workerCalls } = await window.engineImport('/ui/workers/engineCalls.ts');
        const { EngineWorkers } = await window.engineImport('/ui/workers/engineWorkers.ts');
        const { detectOnsets } = await window.engineImport('/engine/analysis/onsets.ts');
        const synth = await window.engineImport('/test/fixtures/analysis/synth.ts');

        const counts = (await window.engineImport('/test/fixtures/workers/workerCounts.ts')).countWorkers();

        const rate = 48000;
        const length = Math.round(seconds * rate) + 77;
        const plain = synth.buildAudio(
          rate,
          length,
          2,
          synth.stepHits(synth.placeSteps(synth.rockBar, Math.ceil(seconds / 2), 118, rate, 301), synth.synthKit(rate)),
        );
        const loop = new AudioBuffer({ numberOfChannels: 2, length, sampleRate: rate });
        for (let c = 0; c < 2; c++) loop.copyToChannel(plain.getChannelData(c), c);

        const workers = new EngineWorkers();
        try {
          const whole = detectOnsets(loop);
          if (partFrames > 0) {
            const parted = await streamedOnsets(workers, loop, partFrames);
            return {
              ready: counts.ready,
              jobs: counts.jobs,
              parts: Math.ceil(length / partFrames),
              same: JSON.stringify(parted.onsets) === JSON.stringify(whole.onsets),
              sameFlux:
                Array.from(parted.flux as Float64Array).every((v, i) => v === whole.flux[i]) && parted.flux.length === whole.flux.length,
              hop: [parted.fluxHopSec, whole.fluxHopSec],
              onsets: whole.onsets.length,
            };
          }
          const calls = workerCalls(workers);
          const tempo = [await pageCalls.tempo(loop), await calls.tempo(loop)];
          const groove = [await pageCalls.groove(loop, 118), await calls.groove(loop, 118)];
          return {
            ready: counts.ready,
            jobs: counts.jobs,
            parts: Math.ceil(length / defaultPart),
            same: JSON.stringify(groove[0]) === JSON.stringify(groove[1]) && tempo[0] === tempo[1] && tempo[0] !== null,
            sameFlux: true,
            hop: [0, 0],
            onsets: whole.onsets.length,
          };
        } finally {
          workers.stop();
          counts.restore();
        }
      },
      { seconds, partFrames },
    );

    expect(result.ready).toBeGreaterThanOrEqual(1);
    expect(result.onsets).toBeGreaterThan(20);
    expect(result.same).toBe(true);
    expect(result.sameFlux).toBe(true);
    expect(result.hop[0]).toBe(result.hop[1]);
    // The whole mix never crossed: one filter job per part, then the picks, the candidates of its one batch and the hits.
    expect(result.jobs).toEqual({ levels: result.parts, picks: 1, candidates: 1, classify: 1 });
  });
});
