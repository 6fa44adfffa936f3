import { useCallback, useEffect, useRef, useState } from 'react';
import type { BuiltFill } from './types';
import { stopSource, type ScreenAudio } from './useAudioContext';

/**
 * The one-shot audition of a single fill, one at a time. `beforeStart` silences what else
 * plays; a new loop buffer silences the audition.
 */
export function useFillAudition(audio: ScreenAudio, beforeStart: () => void, loopBuffer: AudioBuffer | null) {
  const [auditionFillId, setAuditionFillId] = useState<string | null>(null);
  const sourceRef = useRef<AudioBufferSourceNode | null>(null);

  const stopAudition = useCallback(() => {
    stopSource(sourceRef.current);
    audio.silenced(sourceRef.current);
    sourceRef.current = null;
    setAuditionFillId(null);
  }, [audio]);

  // Kept stable so that a card re-renders only when its own fill changes.
  const auditionFill = useCallback(
    (fill: BuiltFill) => {
      const ctx = audio.open();
      beforeStart();
      stopSource(sourceRef.current);
      audio.silenced(sourceRef.current);
      sourceRef.current = null;
      const source = ctx.createBufferSource();
      source.buffer = fill.final;
      source.connect(ctx.destination);
      source.onended = () => {
        sourceRef.current = null;
        audio.silenced(source);
        setAuditionFillId((id) => (id === fill.id ? null : id));
      };
      source.start(0, fill.phrase.fillStart);
      audio.sounding(source);
      sourceRef.current = source;
      setAuditionFillId(fill.id);
    },
    [audio, beforeStart],
  );

  useEffect(() => stopAudition(), [loopBuffer, stopAudition]);

  useEffect(
    () => () => {
      stopSource(sourceRef.current);
      sourceRef.current = null;
    },
    [],
  );

  return { auditionFillId, auditionFill, stopAudition };
}
