import { roundHalfUp } from '../../engine/round';
import type { CaptureState } from './captureState';

export function captureButtonLabel({ capturing, seconds }: CaptureState): string {
  return capturing ? `◼ Stop (${seconds.toFixed(1)}s)` : '● Capture track';
}

/** While a capture runs the line says so; the loaders' texts keep changing underneath. */
export function statusLine(capturing: boolean, statusText: string): string {
  return capturing ? 'listening to the track…' : statusText;
}

export function hostTempoText(hostBpm: number): string {
  return hostBpm > 0 ? `host ${roundHalfUp(hostBpm)} BPM` : 'play the DAW for host tempo';
}
