// The fills screen in headless Chromium on a 4-bar 105 BPM 48 kHz stereo
// loop: from the hand-over of a load request (bar 1, the whole loop analysed)
// and from a pick of bar 2, the time until the selected fill can be played,
// until all 72 fills are built, and the longest main-thread task meanwhile;
// against the engine doing the same work alone (in the page, on its main
// thread). Then, on a fresh page, a 10-minute 48 kHz stereo WAV chosen in the
// file picker: the time until its selected fill can be played, the longest
// task meanwhile and the renderer's peak resident memory.
// Run from web/: npm run bench:fillsScreen
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { encodeWav } from '../engine/audio/encodeWav';
import { openScreenPage } from '../test/browser';
import { buildAudio, placeSteps, rockBar, stepHits, synthKit } from '../test/fixtures/analysis/synth';
import { fillSteps } from '../ui/fills/fillMarks';
import type { ChosenRun, EngineRun, OneFillRun, ScreenRun } from './fillsScreenPage';

const timedRuns = 5;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** The 4-bar loop as 16-bit WAV, repeated to the given length. */
function longWav(seconds: number, bpm = 105, rate = 48000): Uint8Array {
  const frames = Math.round(((4 * 240) / bpm) * rate);
  const block = encodeWav(buildAudio(rate, frames, 2, stepHits(placeSteps(rockBar, 4, bpm, rate), synthKit(rate))), 16, () => 0.5);
  const blockData = block.subarray(44);
  const dataBytes = seconds * rate * 4;
  const file = new Uint8Array(44 + dataBytes);
  file.set(block.subarray(0, 44));
  const view = new DataView(file.buffer);
  view.setUint32(4, 36 + dataBytes, true);
  view.setUint32(40, dataBytes, true);
  for (let at = 0; at < dataBytes; at += blockData.length)
    file.set(blockData.subarray(0, Math.min(blockData.length, dataBytes - at)), 44 + at);
  return file;
}

/** Peak resident memory of this run's Chromium renderers, in MB: the processes descended from this one. */
function rendererPeakMb(): number {
  const parentOf = new Map<number, number>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parentOf.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // The process ended meanwhile.
    }
  }
  const ours = (pid: number): boolean => {
    for (let p = parentOf.get(pid); p !== undefined && p > 1; p = parentOf.get(p)) if (p === process.pid) return true;
    return false;
  };
  let peak = 0;
  for (const pid of parentOf.keys()) {
    try {
      if (!ours(pid) || !readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const kb = Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);
      peak = Math.max(peak, kb / 1024);
    } catch {
      // The process ended meanwhile.
    }
  }
  return peak;
}

// Figures move with the machine's other work: each run says how busy it was.
const loadAverage = () =>
  loadavg()
    .map((load) => load.toFixed(2))
    .join(' ');
console.log(`cores: ${availableParallelism()}, load average: ${loadAverage()}`);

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
  const oneFill = (bar: number) =>
    page.evaluate(async (b) => (await window.engineImport('/bench/fillsScreenPage.tsx')).engineOneFill(b) as Promise<OneFillRun>, bar);

  const first = await load();
  await bar2();
  const loads: ScreenRun[] = [];
  const picks: ScreenRun[] = [];
  const engineBar1: EngineRun[] = [];
  const engineBar2: EngineRun[] = [];
  const oneBar1: OneFillRun[] = [];
  const oneBar2: OneFillRun[] = [];
  for (let i = 0; i < timedRuns; i++) {
    loads.push(await load());
    picks.push(await bar2());
    engineBar1.push(await engine(0));
    engineBar2.push(await engine(1));
    oneBar1.push(await oneFill(0));
    oneBar2.push(await oneFill(1));
  }

  const row = (label: string, runs: ScreenRun[], engineRuns: EngineRun[]) => {
    const all = median(runs.map((r) => r.allMs));
    const engineMs = median(engineRuns.map((r) => r.ms));
    console.log(
      `${label}  playable ${median(runs.map((r) => r.playableMs))
        .toFixed(0)
        .padStart(5)} ms` +
        `  all 72 ${all.toFixed(0).padStart(5)} ms` +
        `  longest task ${median(runs.map((r) => r.longestTaskMs))
          .toFixed(0)
          .padStart(4)} ms` +
        `  | engine alone: all 72 ${engineMs.toFixed(0).padStart(5)} ms, longest task ${median(engineRuns.map((r) => r.longestTaskMs))
          .toFixed(0)
          .padStart(4)} ms` +
        `  | screen/engine ${(all / engineMs).toFixed(2)}x`,
    );
  };
  console.log(
    `fills screen, 4-bar 105 BPM 48 kHz stereo loop, medians of ${timedRuns} runs (goals: playable 100 ms, all 72 300 ms, longest task 50 ms)`,
  );
  console.log(
    `first load on a fresh page: playable ${first.playableMs.toFixed(0)} ms, all 72 ${first.allMs.toFixed(0)} ms, longest task ${first.longestTaskMs.toFixed(0)} ms`,
  );
  row('bar 1 (whole loop)', loads, engineBar1);
  row('bar 2 (one bar)   ', picks, engineBar2);
  // Each step's median time from the start, then what the engine needs for the selected fill alone.
  const split = (label: string, runs: ScreenRun[], alone: OneFillRun[]) => {
    const at = (values: (number | undefined)[]) => {
      const known = values.filter((v): v is number => v !== undefined);
      return known.length ? median(known).toFixed(0) : '-';
    };
    const steps = fillSteps.map((step) => `${step} ${at(runs.map((r) => r.steps[step]))}`).join(', ');
    const of = (key: keyof OneFillRun) => median(alone.map((r) => r[key]));
    console.log(
      `${label}  split (ms from the start): ${steps}, playable ${at(runs.map((r) => r.playableMs))}` +
        `  | engine alone, the selected fill only: ${(of('grooveMs') + of('fillMs') + of('phraseMs')).toFixed(0)} ms` +
        ` (groove ${of('grooveMs').toFixed(0)}, fill ${of('fillMs').toFixed(0)}, phrase ${of('phraseMs').toFixed(0)})`,
    );
  };
  split('bar 1', loads, oneBar1);
  split('bar 2', picks, oneBar2);
} finally {
  await browser.close();
}

const longMinutes = 10;
const dir = mkdtempSync(join(tmpdir(), 'quorlin-bench-'));
const fresh = await openScreenPage();
try {
  const file = join(dir, `long-${longMinutes}min.wav`);
  writeFileSync(file, longWav(longMinutes * 60));
  const { page } = fresh;
  await page.evaluate(async () => (await window.engineImport('/bench/fillsScreenPage.tsx')).mount());
  await page.waitForSelector('input[type=file]', { state: 'attached' });
  const before = rendererPeakMb();
  await page.evaluate(async (name) => (await window.engineImport('/bench/fillsScreenPage.tsx')).armChoice(name), `long-${longMinutes}min.wav`);
  await page.setInputFiles('input[type=file]', file);
  const run = await page.evaluate(async () => (await window.engineImport('/bench/fillsScreenPage.tsx')).chosenRun() as Promise<ChosenRun>);
  console.log(
    `${longMinutes}-minute 48 kHz stereo WAV chosen: playable ${run.playableMs.toFixed(0)} ms, longest task ${run.longestTaskMs.toFixed(0)} ms,` +
      ` renderer peak ${rendererPeakMb().toFixed(0)} MB (${before.toFixed(0)} MB before choosing) (goals: 5000 ms, 50 ms, 500 MB)`,
  );
} finally {
  await fresh.close();
  rmSync(dir, { recursive: true, force: true });
}
console.log(`load average at the end: ${loadAverage()}`);
