interface FftTables {
  /** Bit-reversed order of the half-size complex transform. */
  reverse: Uint32Array;
  /** cos and −sin of 2πk/N for k = 0 .. N/2 − 1. */
  cos: Float64Array;
  sin: Float64Array;
  /** The transform's working arrays, used again by every call: a long loop's thousands of spectra leave no garbage. */
  re: Float64Array;
  im: Float64Array;
}

const tables = new Map<number, FftTables>();

function fftTables(size: number): FftTables {
  let t = tables.get(size);
  if (t) return t;
  const half = size / 2;
  const bits = Math.log2(half);
  const reverse = new Uint32Array(half);
  for (let i = 0; i < half; i++) {
    let r = 0;
    for (let b = 0; b < bits; b++) r |= ((i >> b) & 1) << (bits - 1 - b);
    reverse[i] = r;
  }
  const cos = new Float64Array(half);
  const sin = new Float64Array(half);
  for (let k = 0; k < half; k++) {
    cos[k] = Math.cos((2 * Math.PI * k) / size);
    sin[k] = -Math.sin((2 * Math.PI * k) / size);
  }
  t = { reverse, cos, sin, re: new Float64Array(half), im: new Float64Array(half) };
  tables.set(size, t);
  return t;
}

/**
 * Power Re² + Im² of bins 0 .. N/2 − 1 of the DFT of a real frame whose length
 * N is a power of two. The frame's even and odd samples form one complex
 * sequence of N/2 points, transformed by an in-place radix-2 FFT and then
 * split into the spectrum of the real frame. Written into `into` where given.
 */
export function powerSpectrum(frame: ArrayLike<number>, into?: Float32Array): Float32Array {
  const size = frame.length;
  if (size < 4 || (size & (size - 1)) !== 0) {
    throw new RangeError(`spectrum frame length ${size} is not a power of two of at least 4`);
  }
  const half = size / 2;
  const { reverse, cos, sin, re, im } = fftTables(size);
  const power = into ?? new Float32Array(half);
  for (let i = 0; i < half; i++) {
    re[reverse[i]] = frame[2 * i];
    im[reverse[i]] = frame[2 * i + 1];
  }
  for (let span = 1; span < half; span *= 2) {
    // Twiddles of the half-size transform are every other one of the full size.
    const step = size / span / 2;
    for (let start = 0; start < half; start += 2 * span) {
      for (let k = 0; k < span; k++) {
        const wr = cos[k * step];
        const wi = sin[k * step];
        const a = start + k;
        const b = a + span;
        const tr = re[b] * wr - im[b] * wi;
        const ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
    }
  }
  power[0] = (re[0] + im[0]) ** 2;
  for (let k = 1; k < half; k++) {
    // Even part E = (Z[k] + conj Z[N/2−k]) / 2, odd part O = (Z[k] − conj Z[N/2−k]) / 2i.
    const zr = re[k];
    const zi = im[k];
    const cr = re[half - k];
    const ci = -im[half - k];
    const er = (zr + cr) / 2;
    const ei = (zi + ci) / 2;
    const or = (zi - ci) / 2;
    const oi = -(zr - cr) / 2;
    const xr = er + or * cos[k] - oi * sin[k];
    const xi = ei + or * sin[k] + oi * cos[k];
    power[k] = xr * xr + xi * xi;
  }
  return power;
}
