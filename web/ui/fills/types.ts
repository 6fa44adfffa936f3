import type { Phrase } from '../../engine/types';
import type { WaveSummary } from '../wave/waveSummary';

/** Bytes of an audio file, decoded by the screen, or audio the shell already decoded. */
export type LoadData = { kind: 'bytes'; bytes: ArrayBuffer | Uint8Array } | { kind: 'audio'; audio: AudioBuffer };

/** A loop the shell hands to the fills screen; taken once, by its id. */
export interface LoadRequest {
  id: number;
  name: string;
  data: LoadData;
  bpm?: number | null;
}

/** One fill style built and rendered on the current bar. */
export interface BuiltFill {
  id: string;
  phrase: Phrase;
  final: AudioBuffer;
  fillWave: WaveSummary;
}

/** A file the screen is asked to load: from a drop, the picker, or the native side. */
export type AudioFileInput = File | { name: string; bytes: ArrayBuffer | Uint8Array };
