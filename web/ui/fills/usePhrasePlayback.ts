import { useCallback, useEffect, useRef, useState } from 'react';
import type { Phrase } from '../../engine/types.ts';
import { seekPosition } from './playbackRules.ts';
import type { BuiltFill } from './types.ts';

function stopSource(source: AudioBufferSourceNode | null): void {
  if (!source) return;
  source.onended = null;
  try {
    source.stop();
  } catch {
    // Already ended: nothing to stop.
  }
}

interface PlaybackInputs {
  phraseAudio: AudioBuffer | null;
  selectedPhrase: Phrase | null;
  selectedFillId: string;
  loopBuffer: AudioBuffer | null;
}

/**
 * The phrase playing in a loop and the one-shot audition of a single fill.
 * One audio context per screen, one source of each kind at a time; whatever
 * this hook starts it stops on unmount.
 */
export function usePhrasePlayback({ phraseAudio, selectedPhrase, selectedFillId, loopBuffer }: PlaybackInputs) {
  const [playing, setPlaying] = useState(false);
  const [playhead, setPlayhead] = useState(0);
  const [auditionFillId, setAuditionFillId] = useState<string | null>(null);
  const contextRef = useRef<AudioContext | null>(null);
  const phraseSourceRef = useRef<AudioBufferSourceNode | null>(null);
  const auditionSourceRef = useRef<AudioBufferSourceNode | null>(null);
  const phraseStartTimeRef = useRef(0);
  const loopSecRef = useRef(1);
  const playheadRef = useRef(0);
  const latest = useRef({ phraseAudio, selectedPhrase });
  latest.current = { phraseAudio, selectedPhrase };

  const context = (): AudioContext => {
    contextRef.current ??= new AudioContext();
    contextRef.current.resume().catch(() => undefined);
    return contextRef.current;
  };

  /** Where the phrase is now: from the clock while it plays, else where the playhead stands. */
  const position = useCallback((): number => {
    const ctx = contextRef.current;
    if (!phraseSourceRef.current || !ctx) return playheadRef.current;
    const elapsed = ctx.currentTime - phraseStartTimeRef.current;
    return ((elapsed % loopSecRef.current) + loopSecRef.current) % loopSecRef.current;
  }, []);

  const movePlayhead = (sec: number) => {
    playheadRef.current = sec;
    setPlayhead(sec);
  };

  const startPhraseLoop = (buffer: AudioBuffer, phrase: Phrase, offset: number) => {
    const ctx = context();
    stopSource(phraseSourceRef.current);
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = true;
    source.loopStart = 0;
    source.loopEnd = phrase.totalSec;
    source.connect(ctx.destination);
    const at = offset % phrase.totalSec;
    source.start(0, at);
    phraseSourceRef.current = source;
    phraseStartTimeRef.current = ctx.currentTime - at;
    loopSecRef.current = phrase.totalSec;
    setPlaying(true);
  };

  const stopPhrase = () => {
    if (phraseSourceRef.current) movePlayhead(position());
    stopSource(phraseSourceRef.current);
    phraseSourceRef.current = null;
    setPlaying(false);
  };

  const stopAudition = () => {
    stopSource(auditionSourceRef.current);
    auditionSourceRef.current = null;
  };

  // A running context feeds the sound card silence for as long as it runs, waking the page
  // hundreds of times a second; with nothing left to play it rests until the next start.
  const suspendIfSilent = () => {
    if (!phraseSourceRef.current && !auditionSourceRef.current) contextRef.current?.suspend().catch(() => undefined);
  };

  const togglePhrase = () => {
    // A phrase still sounding while the next bar builds can always be stopped.
    if (phraseSourceRef.current) {
      stopPhrase();
      suspendIfSilent();
      return;
    }
    const { phraseAudio: audio, selectedPhrase: phrase } = latest.current;
    if (!audio || !phrase) return;
    stopAudition();
    setAuditionFillId(null);
    startPhraseLoop(audio, phrase, playheadRef.current);
  };

  // Kept stable so that a card re-renders only when its own fill changes; it reads refs and setters only.
  const auditionFill = useCallback((fill: BuiltFill) => {
    const ctx = context();
    stopPhrase();
    stopAudition();
    const source = ctx.createBufferSource();
    source.buffer = fill.final;
    source.connect(ctx.destination);
    source.onended = () => {
      auditionSourceRef.current = null;
      suspendIfSilent();
      setAuditionFillId((id) => (id === fill.id ? null : id));
    };
    source.start(0, fill.phrase.fillStart);
    auditionSourceRef.current = source;
    setAuditionFillId(fill.id);
  }, []);

  const seekPhrase = (fraction: number) => {
    const { phraseAudio: audio, selectedPhrase: phrase } = latest.current;
    if (!phrase) return;
    const sec = seekPosition(fraction, phrase.totalSec);
    movePlayhead(sec);
    if (phraseSourceRef.current && audio) startPhraseLoop(audio, phrase, sec);
  };

  // A newly selected fill or bar takes over at the same point of the phrase.
  useEffect(() => {
    if (phraseSourceRef.current && phraseAudio && selectedPhrase) startPhraseLoop(phraseAudio, selectedPhrase, position());
    // Only these two changes restart the loop; the phrase travels with the audio.
  }, [selectedFillId, phraseAudio]);

  // A new loop buffer silences everything and rewinds.
  useEffect(() => {
    stopPhrase();
    stopAudition();
    suspendIfSilent();
    setAuditionFillId(null);
    movePlayhead(0);
  }, [loopBuffer]);

  useEffect(
    () => () => {
      stopSource(phraseSourceRef.current);
      stopSource(auditionSourceRef.current);
      phraseSourceRef.current = null;
      auditionSourceRef.current = null;
    },
    [],
  );

  return { playing, playhead, position, auditionFillId, togglePhrase, auditionFill, seekPhrase };
}
