import type { AudioData, OnsetResult } from '../types';
import { detectOnsets } from './onsets';

export type LoopBars = 8 | 4 | 2;

export interface LoopCandidate {
  startSec: number;
  /** startSec plus the bars; may overrun the capture by up to 0.08 bar. */
  endSec: number;
  bars: LoopBars;
  /** Similarity that chose it, −1..1; −1 when no window fitted. */
  score: number;
}

const barCounts: readonly LoopBars[] = [8, 4, 2];
const smoothingFrames = 2;
const maxShift = 3;
const startVelocityShare = 0.65;
const maxStarts = 24;
const startLeadSec = 0.005;
const fitTolerance = 0.08;
const preferenceMargin = 0.07;
const acceptance = 0.35;

/** Mean of each frame with its two neighbours either side, fewer at the ends. */
export function smoothFlux(flux: ArrayLike<number>): Float64Array {
  const n = flux.length;
  const out = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    const from = Math.max(0, i - smoothingFrames);
    const to = Math.min(n - 1, i + smoothingFrames);
    let sum = 0;
    for (let j = from; j <= to; j++) sum += flux[j];
    out[i] = sum / (to - from + 1);
  }
  return out;
}

/** Correlation of S[a, a+len) with S[b, b+len); 0 when either is flat. */
export function pearson(s: ArrayLike<number>, a: number, b: number, len: number): number {
  let meanX = 0;
  let meanY = 0;
  for (let i = 0; i < len; i++) {
    meanX += s[a + i];
    meanY += s[b + i];
  }
  meanX /= len;
  meanY /= len;
  let sxy = 0;
  let sxx = 0;
  let syy = 0;
  for (let i = 0; i < len; i++) {
    const dx = s[a + i] - meanX;
    const dy = s[b + i] - meanY;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
  const root = Math.sqrt(sxx * syy);
  return root > 1e-12 ? sxy / root : 0;
}

/**
 * Best correlation of the window at a with the window at b moved by up to
 * three frames either way; −1 when no placement fits inside S.
 */
export function loopSimilarity(s: ArrayLike<number>, a: number, b: number, len: number): number {
  const n = s.length;
  let best = -1;
  if (a + len > n) return best;
  for (let d = -maxShift; d <= maxShift; d++) {
    if (b + d < 0 || b + d + len > n) continue;
    best = Math.max(best, pearson(s, a, b + d, len));
  }
  return best;
}

/** First record with the highest score. */
function bestOf(records: readonly LoopCandidate[]): LoopCandidate | undefined {
  let best: LoopCandidate | undefined;
  for (const r of records) if (!best || r.score > best.score) best = r;
  return best;
}

/**
 * The longest bar count whose best record is near the overall best and
 * clearly similar; records are in the order they were made.
 */
export function chooseLoop(records: readonly LoopCandidate[]): LoopCandidate | null {
  const overall = bestOf(records);
  if (!overall) return null;
  for (const bars of barCounts) {
    const best = bestOf(records.filter((r) => r.bars === bars));
    if (best && best.score >= overall.score - preferenceMargin && best.score > acceptance) return best;
  }
  return null;
}

/**
 * A stretch of 8, 4 or 2 bars of a capture that repeats, judged on the shape
 * of its onset flux; null when nothing repeats convincingly.
 */
export function findLoop(buffer: AudioData, bpm: number): LoopCandidate | null {
  if (!(bpm > 0) || !Number.isFinite(bpm)) return null;
  return findLoopInOnsets(detectOnsets(buffer), buffer.length / buffer.sampleRate, bpm);
}

/** findLoop from the capture's onsets (detectOnsets) and its duration, for a caller that has them already. */
export function findLoopInOnsets({ onsets, flux, fluxHopSec: h }: OnsetResult, duration: number, bpm: number): LoopCandidate | null {
  if (!(bpm > 0) || !Number.isFinite(bpm)) return null;
  if (onsets.length === 0) return null;
  const n = flux.length;
  const bar = (60 / bpm) * 4;
  const s = smoothFlux(flux);

  const loudest = onsets.reduce((v, o) => Math.max(v, o.velocity), 0);
  const starts = onsets
    .filter((o) => o.velocity >= startVelocityShare * loudest)
    .slice(0, maxStarts)
    .map((o) => Math.max(0, o.time - startLeadSec));

  const records: LoopCandidate[] = [];
  for (const bars of barCounts) {
    const T = bars * bar;
    const K = Math.floor(T / h);
    const E = Math.floor(bar / h);
    if (K < 4 || E < 2) continue;
    for (const s0 of starts) {
      if (s0 + T > duration + fitTolerance * bar) continue;
      const N0 = Math.floor(s0 / h);
      const room = Math.min(n - N0 - K, K);
      const half = Math.floor(K / 2);
      const score =
        room >= E
          ? loopSimilarity(s, N0, N0 + K, room)
          : Math.max(loopSimilarity(s, N0, N0 + E, K - E), loopSimilarity(s, N0, N0 + half, half));
      records.push({ startSec: s0, endSec: s0 + T, bars, score });
    }
  }
  return chooseLoop(records);
}
