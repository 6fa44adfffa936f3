// The page side of the fills screen benchmark: mounts the screen as the page
// does (no StrictMode, so effects run once), hands it a load request and times
// the build through what the user sees: the play button and the cards.
import { createElement, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { analyseGroove } from '../engine/analysis/groove';
import { FillCatalog } from '../engine/fills/catalog';
import { buildPhrase } from '../engine/phrase';
import { renderFill } from '../engine/render/renderFill';
import { assemblePhrase } from '../engine/render/assemblePhrase';
import { subBuffer } from '../engine/render/subBuffer';
import { buildAudio, placeSteps, rockBar, stepHits, synthKit } from '../test/fixtures/analysis/synth';
import { batchSize, buildOrder } from '../ui/fills/buildRun';
import { fillMarkName, fillSteps, type FillStep } from '../ui/fills/fillMarks';
import { FillsPanel } from '../ui/fills/FillsPanel';
import { tailOf } from '../ui/fills/renderTail';
import type { LoadRequest } from '../ui/fills/types';
import { waveSummary } from '../ui/wave/waveSummary';

export const bpm = 105;
const rate = 48000;
const bars = 4;

/** A 4-bar stereo drum loop at 105 BPM and 48 kHz. */
function drumLoop(): AudioBuffer {
  const length = Math.round(((bars * 240) / bpm) * rate);
  const audio = buildAudio(rate, length, 2, stepHits(placeSteps(rockBar, bars, bpm, rate), synthKit(rate)));
  const buffer = new AudioBuffer({ numberOfChannels: 2, length, sampleRate: rate });
  for (let c = 0; c < 2; c++) buffer.copyToChannel(audio.getChannelData(c) as Float32Array<ArrayBuffer>, c);
  return buffer;
}

let handOver: (request: LoadRequest) => void = () => undefined;

function Host() {
  const [request, setRequest] = useState<LoadRequest | null>(null);
  handOver = setRequest;
  return createElement(FillsPanel, { loadRequest: request, onExportReady: () => undefined });
}

let longest = 0;
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
}).observe({ type: 'longtask' });

export function mount(): void {
  createRoot(document.getElementById('root')!).render(createElement(Host));
}

const builtCount = () => Number(document.querySelector('[data-built-count]')?.getAttribute('data-built-count') ?? 0);
const playable = () => {
  const button = Array.from(document.querySelectorAll('button')).find((b) => /Play phrase|Stop/.test(b.textContent ?? ''));
  return !!button && !button.disabled;
};

/** Resolves with the time at which the condition first holds, checked at every DOM change. */
function when(condition: () => boolean): Promise<number> {
  return new Promise((resolve) => {
    if (condition()) return resolve(performance.now());
    const observer = new MutationObserver(() => {
      if (!condition()) return;
      observer.disconnect();
      resolve(performance.now());
    });
    observer.observe(document.body, { subtree: true, childList: true, attributes: true });
  });
}

export interface ScreenRun {
  playableMs: number;
  allMs: number;
  /** The longest main-thread task seen from the hand-over to the last card, 0 when none passed 50 ms. */
  longestTaskMs: number;
  /** When each step of the way to the first batch was marked, from the start; missing when not marked. */
  steps: Partial<Record<FillStep, number>>;
}

/** The first mark of each fill step at or after started, in ms from it. */
function stepsSince(started: number): Partial<Record<FillStep, number>> {
  const steps: Partial<Record<FillStep, number>> = {};
  for (const step of fillSteps) {
    const mark = performance.getEntriesByName(fillMarkName(step), 'mark').find((entry) => entry.startTime >= started);
    if (mark) steps[step] = mark.startTime - started;
  }
  return steps;
}

async function timed(act: () => void, fresh: () => boolean): Promise<ScreenRun> {
  await new Promise((r) => setTimeout(r, 200));
  longest = 0;
  const started = performance.now();
  let fresher = false;
  const playableAt = when(() => (fresher ||= fresh()) && playable());
  const allAt = when(() => fresher && builtCount() === 72);
  act();
  const [p, a] = await Promise.all([playableAt, allAt]);
  await new Promise((r) => setTimeout(r, 50));
  return { playableMs: p - started, allMs: a - started, longestTaskMs: longest, steps: stepsSince(started) };
}

let nextId = 1000001;

/** A new loop handed over; bar 1 is the whole loop. */
export function loadLoop(): Promise<ScreenRun> {
  const loop = drumLoop();
  const name = `bench ${nextId}`;
  return timed(
    () => handOver({ id: nextId++, name, data: { kind: 'audio', audio: loop }, bpm }),
    () => document.querySelector('[data-testid=loop-name]')?.textContent === name && builtCount() === 12,
  );
}

/** Bar 2 of the loaded loop picked in the bar list. */
export function pickBar(index: number): Promise<ScreenRun> {
  const select = document.querySelector('select')!;
  // The previous bar's phrase stays playable until the new run's first batch replaces all 72.
  return timed(
    () => {
      select.value = String(index);
      select.dispatchEvent(new Event('change', { bubbles: true }));
    },
    () => builtCount() === 12,
  );
}

export interface ChosenRun {
  playableMs: number;
  longestTaskMs: number;
}

let chosen: Promise<ChosenRun> | null = null;

/** Starts the clock at the next file chosen in the picker; the bench then chooses one. */
export function armChoice(name: string): void {
  chosen = new Promise((resolve) => {
    const onChange = () => {
      longest = 0;
      const started = performance.now();
      const shown = () => document.querySelector('[data-testid=loop-name]')?.textContent === name;
      when(() => shown() && playable()).then((at) => resolve({ playableMs: at - started, longestTaskMs: longest }));
    };
    document.addEventListener('change', onChange, { once: true, capture: true });
  });
}

/** From the choice armed before to the chosen loop's selected fill being playable. */
export function chosenRun(): Promise<ChosenRun> {
  if (!chosen) throw new Error('no choice armed');
  return chosen;
}

export interface EngineRun {
  ms: number;
  longestTaskMs: number;
}

export interface OneFillRun {
  grooveMs: number;
  fillMs: number;
  phraseMs: number;
}

/** What the engine alone needs for the selected fill alone on the same bar: its groove, its fill with its card, its phrase. */
export async function engineOneFill(barIndex: number): Promise<OneFillRun> {
  const loop = drumLoop();
  await new Promise((r) => setTimeout(r, 200));
  const started = performance.now();
  const bar = barIndex === 0 ? loop : subBuffer(loop, (barIndex * 240) / bpm, ((barIndex + 1) * 240) / bpm);
  const analysis = analyseGroove(bar, bpm);
  const grooved = performance.now();
  const phrase = buildPhrase(analysis, FillCatalog[0], bar);
  const final = await renderFill(bar, phrase);
  waveSummary(tailOf(final, phrase.fillStart), 64);
  const built = performance.now();
  assemblePhrase(bar, final, phrase);
  return { grooveMs: grooved - started, fillMs: built - grooved, phraseMs: performance.now() - built };
}

/** The baseline: the same work on the same bar by the engine alone, without the screen. */
export async function engineOnly(barIndex: number): Promise<EngineRun> {
  const loop = drumLoop();
  await new Promise((r) => setTimeout(r, 200));
  longest = 0;
  const started = performance.now();
  const bar = barIndex === 0 ? loop : subBuffer(loop, (barIndex * 240) / bpm, ((barIndex + 1) * 240) / bpm);
  const analysis = analyseGroove(bar, bpm);
  const order = buildOrder(FillCatalog, FillCatalog[0].id);
  for (let first = 0; first < order.length; first += batchSize) {
    await Promise.all(
      order.slice(first, first + batchSize).map(async (style) => {
        const phrase = buildPhrase(analysis, style, bar);
        const final = await renderFill(bar, phrase);
        waveSummary(tailOf(final, phrase.fillStart), 64);
      }),
    );
  }
  const ms = performance.now() - started;
  await new Promise((r) => setTimeout(r, 50));
  return { ms, longestTaskMs: longest };
}
