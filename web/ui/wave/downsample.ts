/** Largest value of each of n equal runs; negative values read as 0. Short lists pass unchanged. */
export function downsampleMax(values: readonly number[], n: number): number[] {
  if (values.length <= n) return [...values];
  const step = values.length / n;
  const out: number[] = [];
  for (let r = 0; r < n; r++) {
    let best = 0;
    for (let i = Math.floor(r * step); i < Math.floor((r + 1) * step); i++) best = Math.max(best, values[i]);
    out.push(best);
  }
  return out;
}

/** Mean of each of n equal runs, each at least one value long. Short lists pass unchanged. */
export function downsampleMean(values: readonly number[], n: number): number[] {
  if (values.length <= n) return [...values];
  const step = values.length / n;
  const out: number[] = [];
  for (let r = 0; r < n; r++) {
    const start = Math.floor(r * step);
    const stop = Math.max(start + 1, Math.floor((r + 1) * step));
    let sum = 0;
    for (let i = start; i < stop; i++) sum += values[i];
    out.push(sum / (stop - start));
  }
  return out;
}
