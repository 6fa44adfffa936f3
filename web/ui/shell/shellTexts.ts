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

/** What a screen shows in its place when it fails; the rest of the page keeps working. */
export const screenFailedTexts = {
  header: 'The header ran into a problem. The screens below still work.',
  fills: 'The fills screen ran into a problem. Choose another loop to start it again.',
  library: 'The library ran into a problem. Open the Fills tab and come back to try again.',
} as const;
