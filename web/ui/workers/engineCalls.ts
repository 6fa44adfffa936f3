// The engine work the fills screen asks for, two ways with the same results:
// in the page, or with the analysis in workers, the audio copied across by transfer.
import { analyseGroove } from '../../engine/analysis/groove';
import { estimateTempo, tempoOfFlux } from '../../engine/analysis/tempo';
import { buildPhrase } from '../../engine/phrase';
import { renderFill } from '../../engine/render/renderFill';
import type { FillStyle, GrooveAnalysis, OnsetResult } from '../../engine/types';
import { tailOf } from '../fills/renderTail';
import type { BuiltFill } from '../fills/types';
import { waveSummary } from '../wave/waveSummary';
import { chunkFrames, monoCopy } from './crossing';
import type { EngineWorkers } from './engineWorkers';
import { streamedOnsets } from './streamedOnsets';

export const fillCardBins = 64;

export interface EngineCalls {
  tempo(loop: AudioBuffer): Promise<number | null>;
  groove(bar: AudioBuffer, bpm: number): Promise<GrooveAnalysis>;
  /** The style's phrase on the bar, its render and its card's drawing. */
  fill(bar: AudioBuffer, analysis: GrooveAnalysis, style: FillStyle): Promise<BuiltFill>;
  /** Starts on what a new loop's tempo and its bar 1's groove (the whole loop's) are read from, where that runs beside the page. */
  ahead(loop: AudioBuffer): void;
}

export const pageCalls: EngineCalls = {
  tempo: async (loop) => estimateTempo(loop),
  groove: async (bar, bpm) => analyseGroove(bar, bpm),
  fill: async (bar, analysis, style) => {
    const phrase = buildPhrase(analysis, style, bar);
    const final = await renderFill(bar, phrase);
    const fillWave = waveSummary(tailOf(final, phrase.fillStart), fillCardBins);
    return { id: style.id, phrase, final, fillWave };
  },
  // In the page, work ahead would hold the page as long as the work itself.
  ahead: () => undefined,
};

/**
 * A fill is made in the page either way: its render needs an offline audio
 * context, which exists only there, and its phrase and card drawing take less
 * time than copying the bar or the render across to a worker would. A loop's
 * tempo and its first bar's groove both come from its onsets, found once per
 * buffer from one crossing of its mono mix; a loop longer than a chunk crosses
 * in parts (streamedOnsets), so that its whole mono mix is never made.
 */
export function workerCalls(workers: EngineWorkers): EngineCalls {
  const found = new WeakMap<AudioBuffer, Promise<OnsetResult>>();
  // The last mix the worker handed back, taken by one crossing at a time.
  let spare: ArrayBuffer | undefined;
  const crossWhole = async (audio: AudioBuffer) => {
    const reused = spare;
    spare = undefined;
    const mono = await monoCopy(audio, reused);
    const answer = await workers.analysis('onsets', { audio: mono.value }, mono.transfer);
    spare = answer.mono.buffer as ArrayBuffer;
    return answer.found;
  };
  const onsetsOf = (audio: AudioBuffer) => {
    let onsets = found.get(audio);
    if (!onsets) {
      onsets = audio.length > chunkFrames ? streamedOnsets(workers, audio) : crossWhole(audio);
      found.set(audio, onsets);
      onsets.catch(() => found.delete(audio));
    }
    return onsets;
  };
  return {
    tempo: async (loop) => tempoOfFlux((await onsetsOf(loop)).flux, loop.sampleRate),
    groove: async (bar, bpm) => ({ onsets: (await onsetsOf(bar)).onsets, bpm }),
    fill: pageCalls.fill,
    // A failure is reported by the tempo or groove asked for later, which asks again.
    ahead: (loop) => void onsetsOf(loop).catch(() => undefined),
  };
}
