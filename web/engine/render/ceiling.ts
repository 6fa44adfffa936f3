import { absPeak } from './absPeak';

const ceiling = 0.99;

/**
 * Scales frames first onward of every channel down so their peak is at most
 * 0.99; never raises. Tells whether anything was scaled.
 */
export function limitPeak(channels: Float32Array[], first: number): boolean {
  let peak = 0;
  for (const data of channels) peak = Math.max(peak, absPeak(data, first));
  if (peak <= ceiling) return false;
  const scale = ceiling / peak;
  for (const data of channels) {
    for (let i = first; i < data.length; i++) data[i] *= scale;
  }
  return true;
}
