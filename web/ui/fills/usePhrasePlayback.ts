import { useAudioContext } from './useAudioContext';
import { useFillAudition } from './useFillAudition';
import { usePhraseLoop, type PhraseLoopInputs } from './usePhraseLoop';

/**
 * The phrase loop and the fill audition on the screen's one audio context: starting
 * either silences the other, and whatever they start is stopped on unmount.
 */
export function usePhrasePlayback(inputs: PhraseLoopInputs) {
  const audio = useAudioContext();
  const loop = usePhraseLoop(inputs, audio);
  const audition = useFillAudition(audio, loop.stopPhrase, inputs.loopBuffer);
  return {
    playing: loop.playing,
    playhead: loop.playhead,
    position: loop.position,
    seekPhrase: loop.seekPhrase,
    togglePhrase: () => loop.togglePhrase(audition.stopAudition),
    auditionFillId: audition.auditionFillId,
    auditionFill: audition.auditionFill,
  };
}
