// The filters that split the mono mix for the detectors. Filter states and
// feedback stay in double precision; only each stored output sample is rounded
// to 32 bits, so results are the same in every engine that follows IEEE
// arithmetic.
import { frameCount, frameSize, hopSize } from './frames';

export type BiquadKind = 'lp' | 'hp';

interface BiquadCoefficients {
  b0: number;
  b1: number;
  b2: number;
  a0: number;
  a1: number;
  a2: number;
}

function onePoleCoefficient(sr: number, fc: number): number {
  return 1 - Math.exp((-2 * Math.PI * fc) / sr);
}

/** The one-pole state after input x. */
function onePoleStep(y: number, a: number, x: number): number {
  return y + a * (x - y);
}

/** y ← y + a·(x − y) from y = 0, with a = 1 − exp(−2π·fc/sr). */
export function onePoleLowpass(samples: Float32Array, sr: number, fc: number): Float32Array {
  const a = onePoleCoefficient(sr, fc);
  const out = new Float32Array(samples.length);
  let y = 0;
  for (let i = 0; i < samples.length; i++) {
    y = onePoleStep(y, a, samples[i]);
    out[i] = y;
  }
  return out;
}

const butterworthQ = Math.SQRT1_2;

/** A low-pass or high-pass section of the audio-EQ cookbook, Q = 1/√2. */
function biquadCoefficients(kind: BiquadKind, fc: number, sr: number): BiquadCoefficients {
  const w0 = (2 * Math.PI * fc) / sr;
  const c = Math.cos(w0);
  const alpha = Math.sin(w0) / (2 * butterworthQ);
  const b0 = kind === 'lp' ? (1 - c) / 2 : (1 + c) / 2;
  return { b0, b1: kind === 'lp' ? 1 - c : -(1 + c), b2: b0, a0: 1 + alpha, a1: -2 * c, a2: 1 - alpha };
}

/** One output of a direct-form-I section from its last three inputs and two outputs. */
function biquadStep(k: BiquadCoefficients, x0: number, x1: number, x2: number, y1: number, y2: number): number {
  return (k.b0 * x0 + k.b1 * x1 + k.b2 * x2 - k.a1 * y1 - k.a2 * y2) / k.a0;
}

/** One cookbook section over a signal, all past values starting at 0. */
export function biquad(samples: Float32Array, kind: BiquadKind, fc: number, sr: number): Float32Array {
  const k = biquadCoefficients(kind, fc, sr);
  const out = new Float32Array(samples.length);
  let x1 = 0;
  let x2 = 0;
  let y1 = 0;
  let y2 = 0;
  for (let n = 0; n < samples.length; n++) {
    const x0 = samples[n];
    const y0 = biquadStep(k, x0, x1, x2, y1, y2);
    out[n] = y0;
    x2 = x1;
    x1 = x0;
    y2 = y1;
    y1 = y0;
  }
  return out;
}

/** Frame levels of the signals that the detectors read. */
export interface SignalLevels {
  /** The bands of the main flux: below 150 Hz, 150 Hz to 4 kHz, above 4 kHz. */
  low: Float32Array;
  middle: Float32Array;
  high: Float32Array;
  /** The kick detector's signal: two 120 Hz low-pass sections. */
  kick: Float32Array;
  /** The hat detector's signal: two 6 kHz high-pass sections. */
  hat: Float32Array;
}

/** What one filter pass carries from a part of the mix to the next: the filters' past values and the last hop's sums. */
export interface FilterMemory {
  lo: number;
  lo4k: number;
  x1: number;
  x2: number;
  k1y1: number;
  k1y2: number;
  k2x1: number;
  k2x2: number;
  k2y1: number;
  k2y2: number;
  h1y1: number;
  h1y2: number;
  h2x1: number;
  h2x2: number;
  h2y1: number;
  h2y2: number;
  lowClose: number;
  middleClose: number;
  highClose: number;
  kickClose: number;
  hatClose: number;
}

/** signalLevels of a mix read a part at a time: the levels of the frames closed so far and where to go on. */
export interface LevelsPass {
  sampleRate: number;
  /** Samples of the whole mix. */
  length: number;
  /** The next hop to read: the next part starts at its first sample. */
  hop: number;
  memory: FilterMemory;
  levels: SignalLevels;
}

/** A pass over a mix of the given length with n frames, nothing read yet. */
export function startLevels(length: number, sr: number, n: number = frameCount(length)): LevelsPass {
  const memory: FilterMemory = {
    lo: 0,
    lo4k: 0,
    x1: 0,
    x2: 0,
    k1y1: 0,
    k1y2: 0,
    k2x1: 0,
    k2x2: 0,
    k2y1: 0,
    k2y2: 0,
    h1y1: 0,
    h1y2: 0,
    h2x1: 0,
    h2x2: 0,
    h2y1: 0,
    h2y2: 0,
    lowClose: 0,
    middleClose: 0,
    highClose: 0,
    kickClose: 0,
    hatClose: 0,
  };
  const levels: SignalLevels = {
    low: new Float32Array(n),
    middle: new Float32Array(n),
    high: new Float32Array(n),
    kick: new Float32Array(n),
    hat: new Float32Array(n),
  };
  return { sampleRate: sr, length, hop: 0, memory, levels };
}

/**
 * The frameRms levels of the three bands of the mono mix and of the two
 * detector signals, all from one pass over the mix. Each filter gives the same
 * 32-bit samples as onePoleLowpass and biquad would, and each frame's sum of
 * squares is added in sample order as frameRms adds it; doing all of this at
 * once lets the filters' work overlap and keeps no filtered signal in memory.
 */
export function signalLevels(mono: Float32Array, sr: number, n: number): SignalLevels {
  return continueLevels(startLevels(mono.length, sr, n), mono).levels;
}

/**
 * The pass carried on over the next part of the mix: its samples from the
 * pass's hop on, whole hops unless the part runs to the end of the mix. The
 * levels of the frames that close in it are written into pass.levels, so a
 * mix read in parts gets the levels of signalLevels to the bit.
 */
export function continueLevels(pass: LevelsPass, part: Float32Array): LevelsPass {
  const { length, levels } = pass;
  const start = hopSize * pass.hop;
  const end = start + part.length;
  if (end > length || (end < length && part.length % hopSize !== 0)) {
    throw new RangeError(`a part of ${part.length} samples from ${start} does not continue a mix of ${length}`);
  }
  const f32 = Math.fround;
  const n = levels.low.length;
  const lowCoefficient = onePoleCoefficient(pass.sampleRate, 150);
  const midCoefficient = onePoleCoefficient(pass.sampleRate, 4000);
  const lp = biquadCoefficients('lp', 120, pass.sampleRate);
  const hp = biquadCoefficients('hp', 6000, pass.sampleRate);
  let { lo, lo4k, x1, x2, k1y1, k1y2, k2x1, k2x2, k2y1, k2y2, h1y1, h1y2, h2x1, h2x2, h2y1, h2y2 } = pass.memory;
  // Sums of squares of the frame opened in this hop and of the one closing in it.
  let { lowClose, middleClose, highClose, kickClose, hatClose } = pass.memory;
  let lowOpen = 0;
  let middleOpen = 0;
  let highOpen = 0;
  let kickOpen = 0;
  let hatOpen = 0;

  let hop = pass.hop;
  for (; hop <= n && Math.min(length, hopSize * hop + hopSize) <= end; hop++) {
    const from = hopSize * hop - start;
    const to = Math.min(length, hopSize * hop + hopSize) - start;
    for (let i = from; i < to; i++) {
      const x0 = part[i];
      lo = onePoleStep(lo, lowCoefficient, x0);
      lo4k = onePoleStep(lo4k, midCoefficient, x0);
      const low = f32(lo);
      const middle = f32(f32(lo4k) - low);
      const high = f32(x0 - f32(lo4k));

      const k1 = biquadStep(lp, x0, x1, x2, k1y1, k1y2);
      const k1Out = f32(k1);
      const k2 = biquadStep(lp, k1Out, k2x1, k2x2, k2y1, k2y2);
      const h1 = biquadStep(hp, x0, x1, x2, h1y1, h1y2);
      const h1Out = f32(h1);
      const h2 = biquadStep(hp, h1Out, h2x1, h2x2, h2y1, h2y2);
      x2 = x1;
      x1 = x0;
      k1y2 = k1y1;
      k1y1 = k1;
      k2x2 = k2x1;
      k2x1 = k1Out;
      k2y2 = k2y1;
      k2y1 = k2;
      h1y2 = h1y1;
      h1y1 = h1;
      h2x2 = h2x1;
      h2x1 = h1Out;
      h2y2 = h2y1;
      h2y1 = h2;
      const kick = f32(k2);
      const hat = f32(h2);

      lowOpen += low * low;
      lowClose += low * low;
      middleOpen += middle * middle;
      middleClose += middle * middle;
      highOpen += high * high;
      highClose += high * high;
      kickOpen += kick * kick;
      kickClose += kick * kick;
      hatOpen += hat * hat;
      hatClose += hat * hat;
    }
    if (hop > 0) {
      const j = hop - 1;
      const count = Math.max(1, Math.min(length, hopSize * j + frameSize) - hopSize * j);
      levels.low[j] = Math.sqrt(lowClose / count);
      levels.middle[j] = Math.sqrt(middleClose / count);
      levels.high[j] = Math.sqrt(highClose / count);
      levels.kick[j] = Math.sqrt(kickClose / count);
      levels.hat[j] = Math.sqrt(hatClose / count);
    }
    lowClose = lowOpen;
    middleClose = middleOpen;
    highClose = highOpen;
    kickClose = kickOpen;
    hatClose = hatOpen;
    lowOpen = 0;
    middleOpen = 0;
    highOpen = 0;
    kickOpen = 0;
    hatOpen = 0;
  }
  const memory: FilterMemory = {
    lo,
    lo4k,
    x1,
    x2,
    k1y1,
    k1y2,
    k2x1,
    k2x2,
    k2y1,
    k2y2,
    h1y1,
    h1y2,
    h2x1,
    h2x2,
    h2y1,
    h2y2,
    lowClose,
    middleClose,
    highClose,
    kickClose,
    hatClose,
  };
  return { ...pass, hop, memory };
}
