// A long loop's onsets without its whole mono mix ever made: the mix crosses
// to the workers a part at a time for the filter pass, each part made while
// the one before is filtered, into the buffer of the one before that; then
// only the samples that the picked frames' candidates read, a batch at a
// time in one buffer. The results are those of the onsets job, to the bit.
import type { Candidate } from '../../engine/analysis/classify';
import { startLevels } from '../../engine/analysis/filters';
import { hopSize } from '../../engine/analysis/frames';
import { windowBatches } from '../../engine/analysis/pickWindows';
import type { AudioData, OnsetResult } from '../../engine/types';
import { yieldToPage } from '../../engine/yieldToPage';
import { chunkFrames, monoPart, monoWindows } from './crossing';
import type { EngineWorkers } from './engineWorkers';
import { buffersOf } from './workerProtocol';

/** Frames of one part: whole hops, a quarter of a chunk, so that mixing one is never a long task where the engine is slow to optimise. */
export const partFrames = chunkFrames / 4;

export async function streamedOnsets(workers: EngineWorkers, audio: AudioData, framesPerPart: number = partFrames): Promise<OnsetResult> {
  if (framesPerPart <= 0 || framesPerPart % hopSize !== 0) throw new RangeError(`parts of ${framesPerPart} frames are not whole hops`);
  const { length, sampleRate } = audio;
  let pass = startLevels(length, sampleRate);
  // The first part in a task of its own: the caller may have just finished a long decode's last slice.
  await yieldToPage();
  let part = monoPart(audio, 0, Math.min(length, framesPerPart));
  let spent: Float32Array | undefined;
  for (let at = 0; at < length; at += framesPerPart) {
    const args = { pass, part };
    const filtered = workers.analysis('levels', args, [...buffersOf(args)]);
    const next = at + framesPerPart;
    if (next < length) part = monoPart(audio, next, Math.min(length, next + framesPerPart), spent);
    ({ pass, part: spent } = await filtered);
  }
  const { picks, flux } = await workers.analysis('picks', { pass }, [...buffersOf(pass)]);
  const candidates: Candidate[] = [];
  let windows: Float32Array | undefined;
  for (const batch of windowBatches(picks, sampleRate, length, chunkFrames)) {
    const args = { picks: batch, windows: monoWindows(audio, batch, windows), sampleRate, length };
    const found = await workers.analysis('candidates', args, [args.windows.buffer]);
    candidates.push(...found.candidates);
    windows = found.windows;
  }
  return workers.analysis('classify', { candidates, flux, sampleRate }, [flux.buffer]);
}
