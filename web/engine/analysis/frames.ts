export const hopSize = 256;
export const frameSize = 512;

/** Frames of 512 samples every 256; never fewer than one. */
export function frameCount(length: number): number {
  return Math.max(1, Math.floor((length - frameSize) / hopSize) + 1);
}

/** RMS of frame j; the last frames may be short, and an empty one is 0. */
export function frameRms(samples: Float32Array, j: number): number {
  const start = hopSize * j;
  const end = Math.min(samples.length, start + frameSize);
  let sum = 0;
  for (let i = start; i < end; i++) sum += samples[i] * samples[i];
  return Math.sqrt(sum / Math.max(1, end - start));
}
