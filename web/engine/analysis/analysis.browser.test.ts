import { openEnginePage } from '../../test/browser';
import { buildAudio, placeSteps, rockBar, stepHits, synthKit } from '../../test/fixtures/analysis/synth';
import { extractLoop } from './loopExcerpt';
import { detectOnsets } from './onsets';
import { estimateTempo } from './tempo';

// The page runs the analysis on the browser's engine; Node runs it in tests.
// Both must agree to the bit, or a loop would analyse differently in the two.
describe('analysis in Chromium', () => {
  it('gives the same onsets, flux and tempo as in Node, and cuts loops into audio buffers', async () => {
    const sr = 48000;
    const steps = placeSteps(rockBar, 2, 113, sr, 1234);
    const audio = buildAudio(sr, 5 * sr, 2, stepHits(steps, synthKit(sr)));
    const seam = extractLoop(audio, 1.1, 3.3).getChannelData(1);
    const node = {
      ...detectOnsets(audio),
      tempo: estimateTempo(audio),
      seam: Array.from(seam.subarray(seam.length - 600)),
    };

    const { page, close } = await openEnginePage();
    try {
      const browser = await page.evaluate(async () => {
        const synth = await window.engineImport('/test/fixtures/analysis/synth.ts');
        const { detectOnsets } = await window.engineImport('/engine/analysis/onsets.ts');
        const { estimateTempo } = await window.engineImport('/engine/analysis/tempo.ts');
        const { extractLoop } = await window.engineImport('/engine/analysis/loopExcerpt.ts');
        const rate = 48000;
        const placed = synth.placeSteps(synth.rockBar, 2, 113, rate, 1234);
        const audio = synth.buildAudio(rate, 5 * rate, 2, synth.stepHits(placed, synth.synthKit(rate)));
        const result = detectOnsets(audio);
        const loop = extractLoop(audio, 1.1, 3.3);
        const seam = loop.getChannelData(1);
        return {
          onsets: result.onsets,
          flux: Array.from(result.flux as Float64Array),
          fluxHopSec: result.fluxHopSec,
          tempo: estimateTempo(audio),
          seam: Array.from(seam.subarray(seam.length - 600) as Float32Array),
          isAudioBuffer: loop instanceof AudioBuffer,
        };
      });
      expect(browser.isAudioBuffer).toBe(true);
      expect(browser.onsets).toEqual(node.onsets);
      expect(browser.flux).toEqual(Array.from(node.flux));
      expect([browser.fluxHopSec, browser.tempo]).toEqual([node.fluxHopSec, node.tempo]);
      expect(browser.seam).toEqual(node.seam);
      expect(node.onsets).toHaveLength(steps.length);
    } finally {
      await close();
    }
  });
});
