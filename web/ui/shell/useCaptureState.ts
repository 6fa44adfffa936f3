import { useEffect, useRef, useState } from 'react';
import { fromNativeEvent, initialCaptureState, mergeCaptureState } from './captureState';
import { emitToNative } from './nativeBridge';

/**
 * The capture state from the native side. The listener is in place before
 * "ready" goes out, so the state sent in answer to it is not lost; both
 * happen once for the page's life.
 */
export function useCaptureState() {
  const [captureState, setCaptureState] = useState(initialCaptureState);
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    const backend = window.__JUCE__?.backend;
    if (!backend) return;
    backend.addEventListener(fromNativeEvent, (payload) => setCaptureState((state) => mergeCaptureState(state, payload)));
    emitToNative({ type: 'ready' });
  }, []);
  return captureState;
}
