import { extractLoop, type CreateBuffer } from '../../engine/analysis/loopExcerpt';
import { findLoopInOnsets, type LoopCandidate } from '../../engine/analysis/loopFinder';
import { detectOnsets } from '../../engine/analysis/onsets';
import { tempoOfFlux } from '../../engine/analysis/tempo';
import { roundHalfUp } from '../../engine/round';
import type { AudioData, OnsetResult } from '../../engine/types';

/** A capture's tempo when the host reports none and no estimate comes. */
const captureFallbackTempo = 120;

export interface CaptureLoop<B extends AudioData> {
  name: string;
  audio: B;
  bpm: number;
  status: string;
}

/** The tempo a capture is read at and the loop found in it; what its analysis gives, apart from its audio. */
export interface CaptureFind {
  bpm: number;
  loop: LoopCandidate | null;
}

/**
 * The host's tempo when it reported one, else the estimate, else 120 BPM; and
 * the repeating 8, 4 or 2 bars at that tempo, from one look at the onsets.
 */
export function findCaptureLoop(found: OnsetResult, duration: number, sampleRate: number, hostBpm: number): CaptureFind {
  const bpm = hostBpm > 0 ? hostBpm : (tempoOfFlux(found.flux, sampleRate) ?? captureFallbackTempo);
  return { bpm, loop: findLoopInOnsets(found, duration, bpm) };
}

/**
 * The loop inside a finished capture: the repeating bars cut out when there
 * are any, else the whole capture. A caller that found them elsewhere (in a
 * worker) hands them in; the cut is only as long as the loop.
 */
export function captureLoop<B extends AudioData>(
  id: number,
  capture: B,
  hostBpm: number,
  createBuffer: CreateBuffer<B>,
  { bpm, loop }: CaptureFind = findCaptureLoop(detectOnsets(capture), capture.length / capture.sampleRate, capture.sampleRate, hostBpm),
): CaptureLoop<B> {
  const tempo = roundHalfUp(bpm);
  if (!loop) return { name: `DAW capture ${id}`, audio: capture, bpm, status: `captured · ${tempo} BPM` };
  return {
    name: `DAW capture ${id} · auto-loop ${loop.bars} bars`,
    audio: extractLoop(capture, loop.startSec, loop.endSec, createBuffer),
    bpm,
    status: `captured · ${loop.bars} bars at ${tempo} BPM`,
  };
}
