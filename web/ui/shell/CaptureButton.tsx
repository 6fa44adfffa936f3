import { messageTypes } from './bridgeContract';
import type { CaptureState } from './captureState';
import { emitToNative } from './nativeBridge';
import { captureButtonLabel } from './shellTexts';

/** Asks the native side to start or stop; the label follows the next capture-state event. */
export function CaptureButton({ captureState }: { captureState: CaptureState }) {
  const { capturing } = captureState;
  return (
    <button
      type="button"
      onClick={() => emitToNative({ type: capturing ? messageTypes.stopCapture : messageTypes.startCapture })}
      className={`rounded-sharp border border-gold px-3 py-1.5 font-mono text-[11px] uppercase tracking-[0.05em] text-gold transition-colors ${
        capturing ? 'bg-goldsoft' : 'hover:bg-goldsoft'
      }`}
    >
      {captureButtonLabel(captureState)}
    </button>
  );
}
