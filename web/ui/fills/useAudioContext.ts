import { useEffect, useMemo, useRef } from 'react';

export interface ScreenAudio {
  /** The context, made at the first sound and resumed on every call. */
  open(): AudioContext;
  /** The context if a sound has made it, without making one. */
  current(): AudioContext | null;
}

/** One audio context for the screen, made when first needed and closed on unmount. */
export function useAudioContext(): ScreenAudio {
  const contextRef = useRef<AudioContext | null>(null);
  useEffect(
    () => () => {
      contextRef.current?.close().catch(() => undefined);
      contextRef.current = null;
    },
    [],
  );
  return useMemo(
    () => ({
      open() {
        contextRef.current ??= new AudioContext();
        contextRef.current.resume().catch(() => undefined);
        return contextRef.current;
      },
      current: () => contextRef.current,
    }),
    [],
  );
}

export function stopSource(source: AudioBufferSourceNode | null): void {
  if (!source) return;
  source.onended = null;
  try {
    source.stop();
  } catch {
    // Already ended: nothing to stop.
  }
}
