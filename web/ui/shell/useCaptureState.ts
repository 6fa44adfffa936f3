import { useEffect, useRef, useState } from 'react';
import { bridgeEvents, messageTypes } from './bridgeContract';
import { initialCaptureState, mergeCaptureState } from './captureState';
import { emitToNative } from './nativeBridge';

/**
 * The capture state from the native side. The listener is in place before
 * the ready message goes out, so the state sent in answer to it is not lost; both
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
    backend.addEventListener(bridgeEvents.fromNative, (payload) => setCaptureState((state) => mergeCaptureState(state, payload)));
    emitToNative({ type: messageTypes.ready });
  }, []);
  return captureState;
}
