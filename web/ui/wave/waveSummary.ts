import type { AudioData } from '../../engine/types';
import { rcLowpass } from '../../engine/render/rcLowpass';
import { roundHalfUp } from '../../engine/round';

/** Per-bin level and tone of a buffer: what the bar drawings show. */
export interface WaveSummary {
  /** 0..1, the loudest bin at 1 unless all are silent. */
  peaks: number[];
  /** 0..1, dark and low-heavy near 0, bright near 1, stretched between the 5th and 95th percentile. */
  tone: number[];
}

const toneCutoffHz = 400;

/**
 * The mix and its low band are kept between summaries up to this length:
 * fresh arrays for every card cost more than the summary itself.
 */
const scratchFrames = 1 << 20;
let scratchMono = new Float32Array(0);
let scratchLow = new Float32Array(0);

function workArrays(frames: number): { mono: Float32Array; low: Float32Array } {
  if (frames > scratchFrames) return { mono: new Float32Array(frames), low: new Float32Array(frames) };
  if (scratchMono.length < frames) {
    scratchMono = new Float32Array(frames);
    scratchLow = new Float32Array(frames);
  }
  const mono = scratchMono.subarray(0, frames);
  mono.fill(0);
  return { mono, low: scratchLow.subarray(0, frames) };
}

export function waveSummary(buffer: AudioData, bins: number, untilSec?: number): WaveSummary {
  const sr = buffer.sampleRate;
  const used = untilSec === undefined ? buffer.length : Math.min(buffer.length, roundHalfUp(untilSec * sr));
  const end = Math.max(0, used);
  const { mono, low } = workArrays(end);
  const channels = buffer.numberOfChannels;
  for (let c = 0; c < channels; c++) {
    const data = buffer.getChannelData(c);
    for (let i = 0; i < end; i++) mono[i] += data[i] / channels;
  }
  rcLowpass(mono, sr, toneCutoffHz, low);

  const peaks = new Array<number>(bins).fill(0);
  const tone = new Array<number>(bins).fill(0.5);
  const step = end / bins;
  for (let j = 0; j < bins; j++) {
    const start = Math.floor(j * step);
    const stop = Math.min(end, Math.max(start + 1, Math.floor((j + 1) * step)));
    let peak = 0;
    let all = 0;
    let lows = 0;
    // Compared rather than Math.abs: a call per sample in the web view's engine until it optimises this loop.
    for (let i = start; i < stop; i++) {
      const m = mono[i];
      if (m > peak) peak = m;
      else if (-m > peak) peak = -m;
      const l = low[i];
      all += m * m;
      lows += l * l;
    }
    peaks[j] = peak;
    if (all > 0) tone[j] = Math.min(1, Math.max(0, 1 - lows / all));
  }

  const loudest = Math.max(0, ...peaks);
  if (loudest > 0) for (let j = 0; j < bins; j++) peaks[j] /= loudest;

  const sorted = [...tone].sort((a, b) => a - b);
  const lo = sorted[Math.floor(bins * 0.05)] ?? 0;
  const hi = sorted[Math.floor(bins * 0.95)] ?? 1;
  const span = Math.max(1e-6, hi - lo);
  return { peaks, tone: tone.map((t) => Math.min(1, Math.max(0, (t - lo) / span))) };
}
