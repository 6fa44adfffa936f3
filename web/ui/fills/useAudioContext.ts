import { useEffect, useMemo, useRef } from 'react';
import { restBeforeReleasingMs } from '../shell/soundRest';

export interface ScreenAudio {
  /** The context, made at the first sound (and after a long rest) and resumed on every call. */
  open(): AudioContext;
  /** The context if a sound has made it, without making one. */
  current(): AudioContext | null;
  /** A source has started: the context runs. */
  sounding(source: AudioBufferSourceNode): void;
  /** A source has stopped or ended: with none left the context rests. */
  silenced(source: AudioBufferSourceNode | null): void;
}

/**
 * One audio context for the screen, made when first needed and closed on unmount. A running
 * context feeds the sound card silence for as long as it runs, waking the page hundreds of
 * times a second; with nothing left to play it rests until the next sound, and after a long
 * rest it is closed.
 */
export function useAudioContext(): ScreenAudio {
  const contextRef = useRef<AudioContext | null>(null);
  const liveRef = useRef(new Set<AudioBufferSourceNode>());
  const closingRef = useRef<ReturnType<typeof setTimeout>>();
  useEffect(
    () => () => {
      clearTimeout(closingRef.current);
      contextRef.current?.close().catch(() => undefined);
      contextRef.current = null;
    },
    [],
  );
  return useMemo(() => {
    const keep = () => clearTimeout(closingRef.current);
    const closeLater = () => {
      keep();
      closingRef.current = setTimeout(() => {
        contextRef.current?.close().catch(() => undefined);
        contextRef.current = null;
      }, restBeforeReleasingMs);
    };
    return {
      open() {
        keep();
        contextRef.current ??= new AudioContext();
        contextRef.current.resume().catch(() => undefined);
        return contextRef.current;
      },
      current: () => contextRef.current,
      sounding(source) {
        keep();
        liveRef.current.add(source);
        contextRef.current?.resume().catch(() => undefined);
      },
      silenced(source) {
        if (source) liveRef.current.delete(source);
        if (liveRef.current.size > 0 || !contextRef.current) return;
        contextRef.current.suspend().catch(() => undefined);
        closeLater();
      },
    };
  }, []);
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
