import { useCallback, useEffect, useReducer, useRef } from 'react';
import { decodeAtRate } from '../../engine/audio/decodeAtRate';
import { effectiveRate, type RateSetting } from '../../engine/audio/rates';
import { sniffSourceRateOf } from '../../engine/audio/sniffSourceRate';
import { pageCalls, type EngineCalls } from '../workers/engineCalls';
import { fileSource } from './dropRules';
import { markFillStep } from './fillMarks';
import { givenTempo, initialLoopState, loadErrors, loopReducer, loopTempo, needsRedecode, shouldTakeRequest } from './loopState';
import type { AudioFileInput, LoadRequest } from './types';

/** The loop's tempo: the given one, else the engine's estimate. */
async function tempoOf(given: number | null, audio: AudioBuffer, engine: EngineCalls) {
  const estimated = given === null ? await engine.tempo(audio) : null;
  return loopTempo(given, () => estimated);
}

/**
 * The loaded loop: load requests from the shell, files from a drop or the
 * picker, and re-decodes of a file when the working rate moves. All three
 * share one token; only the latest one started lands.
 */
export function useLoop(loadRequest: LoadRequest | null | undefined, rateSetting: RateSetting, engine: EngineCalls = pageCalls) {
  const [state, dispatch] = useReducer(loopReducer, initialLoopState);
  const tokenRef = useRef(0);
  const lastRequestIdRef = useRef<number | null>(null);
  const rateRef = useRef(rateSetting);
  rateRef.current = rateSetting;
  const engineRef = useRef(engine);
  engineRef.current = engine;

  const nextToken = () => ++tokenRef.current;

  useEffect(() => {
    if (!shouldTakeRequest(loadRequest, lastRequestIdRef.current)) return;
    const request = loadRequest;
    lastRequestIdRef.current = request.id;
    const token = nextToken();
    dispatch({ type: 'requestStarted', token, id: request.id });
    const { data } = request;
    const decoding = data.kind === 'audio' ? Promise.resolve(data.audio) : decodeAtRate(data.bytes, effectiveRate(rateRef.current));
    decoding
      .then(async (audio) => {
        if (tokenRef.current !== token) return;
        // The loop's first bar is the whole loop: its groove is on its way while the screen takes the loop in.
        engineRef.current.ahead(audio);
        markFillStep('groove-asked');
        const tempo = await tempoOf(givenTempo(request.bpm), audio, engineRef.current);
        if (tokenRef.current !== token) return;
        dispatch({
          type: 'loaded',
          token,
          loop: { loopBuffer: audio, loopName: request.name, ...tempo, sourceBytes: null, sourceRate: null },
        });
      })
      .catch((error: unknown) => {
        if (tokenRef.current !== token) return;
        console.error(error);
        dispatch({ type: 'failed', token, text: loadErrors.request });
      })
      .finally(() => dispatch({ type: 'finished', token }));
  }, [loadRequest]);

  const loadAudioFile = useCallback(async (file: AudioFileInput) => {
    const token = nextToken();
    dispatch({ type: 'fileStarted', token });
    try {
      const source = fileSource(file);
      const rate = (await sniffSourceRateOf(source)) ?? null;
      const audio = await decodeAtRate(source, effectiveRate(rateRef.current, rate ?? undefined));
      if (tokenRef.current !== token) return;
      const tempo = await tempoOf(null, audio, engineRef.current);
      if (tokenRef.current !== token) return;
      dispatch({ type: 'loaded', token, loop: { loopBuffer: audio, loopName: file.name, ...tempo, sourceBytes: source, sourceRate: rate } });
    } catch (error) {
      if (tokenRef.current !== token) return;
      console.error(error);
      dispatch({ type: 'failed', token, text: loadErrors.file });
    } finally {
      dispatch({ type: 'finished', token });
    }
  }, []);

  const showError = useCallback((text: string) => dispatch({ type: 'error', text }), []);

  const { loop } = state;
  const workingRate = effectiveRate(rateSetting, loop?.sourceRate ?? undefined);

  useEffect(() => {
    if (!loop?.sourceBytes || !needsRedecode(loop, workingRate)) return;
    const cancel = { cancelled: false };
    const token = nextToken();
    dispatch({ type: 'redecodeStarted', token });
    // The end of loading is dispatched with the outcome: the new buffer cancels this run at once.
    decodeAtRate(loop.sourceBytes, workingRate).then(
      (audio) => {
        if (cancel.cancelled) return;
        dispatch({ type: 'redecoded', token, loopBuffer: audio });
        dispatch({ type: 'finished', token });
      },
      (error: unknown) => {
        console.error(error);
        if (cancel.cancelled) return;
        dispatch({ type: 'failed', token, text: loadErrors.redecode });
        dispatch({ type: 'finished', token });
      },
    );
    return () => {
      cancel.cancelled = true;
    };
  }, [workingRate, loop]);

  return { ...state, workingRate, loadAudioFile, showError };
}
