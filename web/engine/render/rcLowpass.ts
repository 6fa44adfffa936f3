/** One-pole resistor-capacitor low-pass, starting from rest. */
export function rcLowpass(samples: ArrayLike<number>, rate: number, cutoffHz: number): Float32Array {
  const dt = 1 / rate;
  const rc = 1 / (2 * Math.PI * cutoffHz);
  const alpha = dt / (rc + dt);
  const out = new Float32Array(samples.length);
  let y = 0;
  for (let i = 0; i < samples.length; i++) {
    y += alpha * (samples[i] - y);
    out[i] = y;
  }
  return out;
}
