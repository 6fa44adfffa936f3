import type { AudioData, GrooveAnalysis } from '../types';
import { detectOnsets } from './onsets';

/** The picked bar's hits, as detected, with the tempo the fills are built at. */
export function analyseGroove(audio: AudioData, bpm: number): GrooveAnalysis {
  return { onsets: detectOnsets(audio).onsets, bpm };
}
