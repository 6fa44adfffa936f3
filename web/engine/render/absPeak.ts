// These loops compare rather than call Math.abs, Math.max or a helper for each
// sample: the web view's engine runs a fill's loops before it has optimised
// them, and there each such call costs more than the rest of the loop.

/** The largest absolute value of every step-th sample from `from` up to `to` (exclusive); 0 for none. */
export function absPeak(samples: Float32Array, from = 0, to = samples.length, step = 1): number {
  let peak = 0;
  for (let i = from; i < to; i += step) {
    const x = samples[i];
    if (x > peak) peak = x;
    else if (-x > peak) peak = -x;
  }
  return peak;
}

/** How many samples from `from` up to `to` (exclusive) differ in sign from the one before; a sample of 0 counts as positive. */
export function signChanges(samples: Float32Array, from: number, to: number): number {
  let changes = 0;
  for (let i = from; i < to; i++) if (samples[i] >= 0 !== samples[i - 1] >= 0) changes++;
  return changes;
}
