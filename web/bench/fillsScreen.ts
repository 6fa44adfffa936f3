// The fills screen in headless Chromium on a 4-bar 105 BPM 48 kHz stereo
// loop: from the hand-over of a load request (bar 1, the whole loop analysed)
// and from a pick of bar 2, the time until the selected fill can be played,
// until all 72 fills are built, and the longest main-thread task meanwhile;
// against the engine doing the same work alone.
// Run from web/: npm run bench:fillsScreen
import { openScreenPage } from '../test/browser';
import type { EngineRun, ScreenRun } from './fillsScreenPage';

const timedRuns = 5;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const browser = await openScreenPage();
try {
  const { page } = browser;
  await page.evaluate(async () => {
    const bench = await window.engineImport('/bench/fillsScreenPage.tsx');
    bench.mount();
  });
  const load = () => page.evaluate(async () => (await window.engineImport('/bench/fillsScreenPage.tsx')).loadLoop() as Promise<ScreenRun>);
  const bar2 = () => page.evaluate(async () => (await window.engineImport('/bench/fillsScreenPage.tsx')).pickBar(1) as Promise<ScreenRun>);
  const engine = (bar: number) =>
    page.evaluate(async (b) => (await window.engineImport('/bench/fillsScreenPage.tsx')).engineOnly(b) as Promise<EngineRun>, bar);

  const first = await load();
  await bar2();
  const loads: ScreenRun[] = [];
  const picks: ScreenRun[] = [];
  const engineBar1: EngineRun[] = [];
  const engineBar2: EngineRun[] = [];
  for (let i = 0; i < timedRuns; i++) {
    loads.push(await load());
    picks.push(await bar2());
    engineBar1.push(await engine(0));
    engineBar2.push(await engine(1));
  }

  const row = (label: string, runs: ScreenRun[], engineRuns: EngineRun[]) => {
    const all = median(runs.map((r) => r.allMs));
    const engineMs = median(engineRuns.map((r) => r.ms));
    console.log(
      `${label}  playable ${median(runs.map((r) => r.playableMs)).toFixed(0).padStart(5)} ms` +
        `  all 72 ${all.toFixed(0).padStart(5)} ms` +
        `  longest task ${median(runs.map((r) => r.longestTaskMs)).toFixed(0).padStart(4)} ms` +
        `  | engine alone: all 72 ${engineMs.toFixed(0).padStart(5)} ms, longest task ${median(engineRuns.map((r) => r.longestTaskMs)).toFixed(0).padStart(4)} ms` +
        `  | screen/engine ${(all / engineMs).toFixed(2)}x`,
    );
  };
  console.log(`fills screen, 4-bar 105 BPM 48 kHz stereo loop, medians of ${timedRuns} runs (goals: 200 ms, 1500 ms, 100 ms)`);
  console.log(`first load on a fresh page: playable ${first.playableMs.toFixed(0)} ms, all 72 ${first.allMs.toFixed(0)} ms, longest task ${first.longestTaskMs.toFixed(0)} ms`);
  row('bar 1 (whole loop)', loads, engineBar1);
  row('bar 2 (one bar)   ', picks, engineBar2);
} finally {
  await browser.close();
}
