import { useCallback, useEffect, useRef, useState } from 'react';
import type { Phrase } from '../../engine/types';
import { seekPosition } from './playbackRules';
import { stopSource, type ScreenAudio } from './useAudioContext';

export interface PhraseLoopInputs {
  phraseAudio: AudioBuffer | null;
  selectedPhrase: Phrase | null;
  selectedFillId: string;
  loopBuffer: AudioBuffer | null;
}

/** The phrase playing in a loop, one source at a time, and the playhead it leaves behind when stopped. */
export function usePhraseLoop({ phraseAudio, selectedPhrase, selectedFillId, loopBuffer }: PhraseLoopInputs, audio: ScreenAudio) {
  const [playing, setPlaying] = useState(false);
  const [playhead, setPlayhead] = useState(0);
  const sourceRef = useRef<AudioBufferSourceNode | null>(null);
  const startTimeRef = useRef(0);
  const loopSecRef = useRef(1);
  const playheadRef = useRef(0);
  const latest = useRef({ phraseAudio, selectedPhrase });
  latest.current = { phraseAudio, selectedPhrase };

  /** Where the phrase is now: from the clock while it plays, else where the playhead stands. */
  const position = useCallback((): number => {
    const ctx = audio.current();
    if (!sourceRef.current || !ctx) return playheadRef.current;
    const elapsed = ctx.currentTime - startTimeRef.current;
    return ((elapsed % loopSecRef.current) + loopSecRef.current) % loopSecRef.current;
  }, [audio]);

  const movePlayhead = useCallback((sec: number) => {
    playheadRef.current = sec;
    setPlayhead(sec);
  }, []);

  const startLoop = useCallback(
    (buffer: AudioBuffer, phrase: Phrase, offset: number) => {
      const ctx = audio.open();
      stopSource(sourceRef.current);
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = true;
      source.loopStart = 0;
      source.loopEnd = phrase.totalSec;
      source.connect(ctx.destination);
      const at = offset % phrase.totalSec;
      source.start(0, at);
      audio.sounding(source);
      audio.silenced(sourceRef.current);
      sourceRef.current = source;
      startTimeRef.current = ctx.currentTime - at;
      loopSecRef.current = phrase.totalSec;
      setPlaying(true);
    },
    [audio],
  );

  const stopPhrase = useCallback(() => {
    if (sourceRef.current) movePlayhead(position());
    stopSource(sourceRef.current);
    audio.silenced(sourceRef.current);
    sourceRef.current = null;
    setPlaying(false);
  }, [audio, movePlayhead, position]);

  /** Stops a sounding phrase, else starts the selected one where the playhead stands, after `beforeStart`. */
  const togglePhrase = (beforeStart: () => void) => {
    // A phrase still sounding while the next bar builds can always be stopped.
    if (sourceRef.current) {
      stopPhrase();
      return;
    }
    const { phraseAudio: buffer, selectedPhrase: phrase } = latest.current;
    if (!buffer || !phrase) return;
    beforeStart();
    startLoop(buffer, phrase, playheadRef.current);
  };

  const seekPhrase = (fraction: number) => {
    const { phraseAudio: buffer, selectedPhrase: phrase } = latest.current;
    if (!phrase) return;
    const sec = seekPosition(fraction, phrase.totalSec);
    movePlayhead(sec);
    if (sourceRef.current && buffer) startLoop(buffer, phrase, sec);
  };

  // A newly selected fill or bar takes over at the same point of the phrase; only these two
  // changes restart the loop, the phrase travels with the audio.
  useEffect(() => {
    const { selectedPhrase: phrase } = latest.current;
    if (sourceRef.current && phraseAudio && phrase) startLoop(phraseAudio, phrase, position());
  }, [selectedFillId, phraseAudio, startLoop, position]);

  // A new loop buffer silences the phrase and rewinds.
  useEffect(() => {
    stopPhrase();
    movePlayhead(0);
  }, [loopBuffer, stopPhrase, movePlayhead]);

  useEffect(
    () => () => {
      stopSource(sourceRef.current);
      sourceRef.current = null;
    },
    [],
  );

  return { playing, playhead, position, togglePhrase, stopPhrase, seekPhrase };
}
