// Filter states and feedback stay in double precision; only each stored
// output sample is rounded to 32 bits, so results are the same in every
// engine that follows IEEE arithmetic.

export type BiquadKind = 'lp' | 'hp';

export function onePoleLowpass(samples: Float32Array, sr: number, fc: number): Float32Array {
  const a = 1 - Math.exp((-2 * Math.PI * fc) / sr);
  const out = new Float32Array(samples.length);
  let y = 0;
  for (let i = 0; i < samples.length; i++) {
    y = y + a * (samples[i] - y);
    out[i] = y;
  }
  return out;
}

const butterworthQ = Math.SQRT1_2;

/** One low-pass or high-pass cookbook section, Q = 1/√2, direct form I. */
export function biquad(samples: Float32Array, kind: BiquadKind, fc: number, sr: number): Float32Array {
  const w0 = (2 * Math.PI * fc) / sr;
  const c = Math.cos(w0);
  const alpha = Math.sin(w0) / (2 * butterworthQ);
  const b0 = kind === 'lp' ? (1 - c) / 2 : (1 + c) / 2;
  const b1 = kind === 'lp' ? 1 - c : -(1 + c);
  const b2 = b0;
  const a0 = 1 + alpha;
  const a1 = -2 * c;
  const a2 = 1 - alpha;
  const out = new Float32Array(samples.length);
  let x1 = 0;
  let x2 = 0;
  let y1 = 0;
  let y2 = 0;
  for (let n = 0; n < samples.length; n++) {
    const x0 = samples[n];
    const y0 = (b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    out[n] = y0;
    x2 = x1;
    x1 = x0;
    y2 = y1;
    y1 = y0;
  }
  return out;
}
