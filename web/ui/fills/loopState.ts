// The loop side of the fills screen as a reducer: every load and re-decode
// takes a new token, and whatever arrives for an older token is dropped.
import type { AudioSource } from '../../engine/audio/audioSource';
import { usableTempo } from '../../engine/tempoRange';
import type { LoadRequest } from './types';

/** The fills screen's tempo while no loop gives one: nothing loaded, or no estimate. */
export const fillsFallbackTempo = 90;

export const loadErrors = {
  request: "Couldn't decode that capture.",
  file: "Couldn't decode that file.",
  redecode: "Couldn't re-decode the loop at that rate.",
  build: "Couldn't build the fills for this loop.",
} as const;

export interface LoadedLoop {
  loopBuffer: AudioBuffer;
  loopName: string;
  tempo: number;
  tempoEstimated: boolean;
  /** The file, kept for decoding again at another rate. */
  sourceBytes: AudioSource | null;
  sourceRate: number | null;
}

export interface LoopState {
  loop: LoadedLoop | null;
  loadToken: number;
  lastRequestId: number | null;
  loading: boolean;
  errorText: string | null;
}

export const initialLoopState: LoopState = { loop: null, loadToken: 0, lastRequestId: null, loading: false, errorText: null };

export type LoopAction =
  | { type: 'requestStarted'; token: number; id: number }
  | { type: 'fileStarted'; token: number }
  | { type: 'redecodeStarted'; token: number }
  | { type: 'loaded'; token: number; loop: LoadedLoop }
  | { type: 'redecoded'; token: number; loopBuffer: AudioBuffer }
  | { type: 'failed'; token: number; text: string }
  | { type: 'finished'; token: number }
  | { type: 'error'; text: string };

export function loopReducer(state: LoopState, action: LoopAction): LoopState {
  switch (action.type) {
    case 'requestStarted':
      return { ...state, loadToken: action.token, lastRequestId: action.id, loading: true, errorText: null };
    case 'fileStarted':
      return { ...state, loadToken: action.token, loading: true, errorText: null };
    case 'redecodeStarted':
      return { ...state, loadToken: action.token, loading: true };
    case 'error':
      return { ...state, errorText: action.text };
  }
  if (action.token !== state.loadToken) return state;
  switch (action.type) {
    case 'loaded':
      return { ...state, loop: action.loop };
    case 'redecoded':
      return state.loop ? { ...state, loop: { ...state.loop, loopBuffer: action.loopBuffer } } : state;
    case 'failed':
      return { ...state, errorText: action.text };
    case 'finished':
      return { ...state, loading: false };
  }
}

/** A request is taken once: not when it is missing or its id was taken before. */
export function shouldTakeRequest(request: LoadRequest | null | undefined, lastRequestId: number | null): request is LoadRequest {
  return !!request && request.id !== lastRequestId;
}

/** A usable tempo from a request; anything else, 1e308 BPM included, is estimated as if none was given. */
export function givenTempo(bpm: number | null | undefined): number | null {
  return usableTempo(bpm);
}

/** The loop's tempo: the given one, else the estimate, else 90 BPM. */
export function loopTempo(given: number | null, estimate: () => number | null): { tempo: number; tempoEstimated: boolean } {
  if (given !== null) return { tempo: given, tempoEstimated: false };
  const estimated = estimate();
  return { tempo: estimated !== null && estimated > 0 && Number.isFinite(estimated) ? estimated : fillsFallbackTempo, tempoEstimated: true };
}

/** Only a file's own bytes follow the rate setting, and only when the rate actually moved. */
export function needsRedecode(loop: LoadedLoop | null, workingRate: number): boolean {
  return !!loop && !!loop.sourceBytes && loop.loopBuffer.sampleRate !== workingRate;
}
