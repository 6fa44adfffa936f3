// Fill rendering on the browser's Web Audio, timed in headless Chromium: all
// fills of one bar, built and rendered in batches of 12 as the fills screen
// does, against one at a time; and one phrase assembly.
// Run from web/: npm run bench:render
import { openEnginePage } from '../test/browser';
import type { RenderRun } from './renderPage';

const timedRuns = 5;
const assembleRuns = 41;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const browser = await openEnginePage();
try {
  const renderAll = (batchSize: number): Promise<RenderRun> =>
    browser.page.evaluate(async (size) => {
      const { renderAllFills } = await window.engineImport('/bench/renderPage.ts');
      return renderAllFills(size);
    }, batchSize);

  await renderAll(12);
  const batched: RenderRun[] = [];
  const single: RenderRun[] = [];
  for (let i = 0; i < timedRuns; i++) {
    batched.push(await renderAll(12));
    single.push(await renderAll(1));
  }
  const { fills, audioSec } = batched[0];
  const batchedMs = median(batched.map((r) => r.ms));
  const singleMs = median(single.map((r) => r.ms));
  const assembleMs = await browser.page.evaluate(async (runs) => {
    const { timeAssemble } = await window.engineImport('/bench/renderPage.ts');
    return timeAssemble(runs);
  }, assembleRuns);

  console.log(`fill renders, ${fills} fills, ${audioSec.toFixed(1)} s of audio, medians of ${timedRuns} runs`);
  console.log(`  12 at a time:          ${batchedMs.toFixed(0)} ms, ${(audioSec / (batchedMs / 1000)).toFixed(1)}x real time`);
  console.log(`  one at a time (base):  ${singleMs.toFixed(0)} ms, ${(audioSec / (singleMs / 1000)).toFixed(1)}x real time`);
  console.log(`  12 at a time vs base:  ${(singleMs / batchedMs).toFixed(2)}x faster`);
  console.log(`one assemblePhrase:      ${assembleMs.toFixed(2)} ms (median of ${assembleRuns})`);
} finally {
  await browser.close();
}
