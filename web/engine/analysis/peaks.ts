import { roundHalfUp } from '../round';
import { hopSize } from './frames';

/** The one peak-picking rule that every detector applies to its flux. */
export interface PickRule {
  /** Base threshold k, lowered by the sensitivity. */
  threshold: number;
  /** Half window W of the local mean, in frames. */
  halfWindow: number;
  /** Least distance G between two picks of one detector, in frames. */
  gap: number;
}

export function pickRule(sr: number, sensitivity: number): PickRule {
  const framesPerSecond = sr / hopSize;
  return {
    threshold: 0.28 - 0.24 * Math.min(1, Math.max(0, sensitivity)),
    halfWindow: Math.max(1, roundHalfUp(0.18 * framesPerSecond)),
    gap: Math.max(1, roundHalfUp(0.045 * framesPerSecond)),
  };
}

/**
 * Frames that are local maxima (equal neighbours pass), stand above the
 * threshold plus 1.3 times the local mean, and lie at least the gap after the
 * previous pick. The first and last frames are never picked.
 */
export function pickPeaks(x: ArrayLike<number>, rule: PickRule): number[] {
  const n = x.length;
  const { threshold, halfWindow, gap } = rule;
  const picks: number[] = [];
  let last = -gap;
  for (let j = 1; j <= n - 2; j++) {
    const v = x[j];
    if (v < x[j - 1] || v < x[j + 1] || j - last < gap) continue;
    const from = Math.max(0, j - halfWindow);
    const to = Math.min(n, j + halfWindow);
    let sum = 0;
    for (let i = from; i < to; i++) sum += x[i];
    if (v < threshold + 1.3 * (sum / (to - from))) continue;
    picks.push(j);
    last = j;
  }
  return picks;
}
