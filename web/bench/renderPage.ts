// The page side of the render benchmark: builds and renders every fill of
// one bar on the browser's own Web Audio, the way the fills screen does.
import { FillCatalog } from '../engine/fills/catalog';
import { onset } from '../test/fixtures/fills/onset';
import { buildPhrase } from '../engine/phrase';
import { assemblePhrase } from '../engine/render/assemblePhrase';
import { renderFill } from '../engine/render/renderFill';
import { bar, drumBar } from '../test/fixtures/render/phrases';
import { pageWebAudio } from '../engine/render/webAudio';
import type { GrooveAnalysis } from '../engine/types';

export const bpm = 105;

/** Sixteen hits a bar: kick and snare on the beats, hats between. */
function grooveOf(): GrooveAnalysis {
  const sixteenth = 15 / bpm;
  const onsets = Array.from({ length: 16 }, (_, i) => {
    if (i % 4 !== 0) return onset(i * sixteenth, 'high', i % 2 ? 60 : 80, 0.3);
    return i % 8 === 0 ? onset(i * sixteenth, 'low', 120, 0.8) : onset(i * sixteenth, 'mid', 127, 0.9);
  });
  return { onsets, bpm };
}

const barAudio = bar(pageWebAudio(), drumBar(bpm));
const analysis = grooveOf();

export interface RenderRun {
  ms: number;
  fills: number;
  audioSec: number;
}

/** Builds and renders all fills, batchSize at a time, each batch after the last. */
export async function renderAllFills(batchSize: number): Promise<RenderRun> {
  const started = performance.now();
  let audioSec = 0;
  for (let first = 0; first < FillCatalog.length; first += batchSize) {
    const batch = FillCatalog.slice(first, first + batchSize).map(async (style) => {
      const render = await renderFill(barAudio, buildPhrase(analysis, style, barAudio));
      audioSec += render.duration;
    });
    await Promise.all(batch);
  }
  return { ms: performance.now() - started, fills: FillCatalog.length, audioSec };
}

/** Median time of one assemblePhrase over runs calls, in milliseconds. */
export async function timeAssemble(runs: number): Promise<number> {
  const phrase = buildPhrase(analysis, FillCatalog[0], barAudio);
  const render = await renderFill(barAudio, phrase);
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const started = performance.now();
    assemblePhrase(barAudio, render, phrase);
    times.push(performance.now() - started);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(runs / 2)];
}
