/** One-pole resistor-capacitor low-pass, starting from rest; written into out when given (as long as samples). */
export function rcLowpass(
  samples: ArrayLike<number>,
  rate: number,
  cutoffHz: number,
  out: Float32Array = new Float32Array(samples.length),
): Float32Array {
  const dt = 1 / rate;
  const rc = 1 / (2 * Math.PI * cutoffHz);
  const alpha = dt / (rc + dt);
  let y = 0;
  for (let i = 0; i < samples.length; i++) {
    y += alpha * (samples[i] - y);
    out[i] = y;
  }
  return out;
}
