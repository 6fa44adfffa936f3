import { extractLoop, type CreateBuffer } from '../../engine/analysis/loopExcerpt';
import { findLoop } from '../../engine/analysis/loopFinder';
import { estimateTempo } from '../../engine/analysis/tempo';
import { roundHalfUp } from '../../engine/round';
import type { AudioData } from '../../engine/types';

/** A capture's tempo when the host reports none and no estimate comes. */
const captureFallbackTempo = 120;

export interface CaptureLoop<B extends AudioData> {
  name: string;
  audio: B;
  bpm: number;
  status: string;
}

/**
 * The loop inside a finished capture: the host's tempo when it reported one,
 * else the estimate, else 120 BPM; the repeating 8, 4 or 2 bars when there are
 * any, else the whole capture.
 */
export function captureLoop<B extends AudioData>(id: number, capture: B, hostBpm: number, createBuffer: CreateBuffer<B>): CaptureLoop<B> {
  const bpm = hostBpm > 0 ? hostBpm : (estimateTempo(capture) ?? captureFallbackTempo);
  const loop = findLoop(capture, bpm);
  const tempo = roundHalfUp(bpm);
  if (!loop) return { name: `DAW capture ${id}`, audio: capture, bpm, status: `captured · ${tempo} BPM` };
  return {
    name: `DAW capture ${id} · auto-loop ${loop.bars} bars`,
    audio: extractLoop(capture, loop.startSec, loop.endSec, createBuffer),
    bpm,
    status: `captured · ${loop.bars} bars at ${tempo} BPM`,
  };
}
