import { useEffect, useRef, useState } from 'react';
import { FillCatalog } from '../../engine/fills/catalog';
import type { GrooveAnalysis } from '../../engine/types';
import { pageCalls, type EngineCalls } from '../workers/engineCalls';
import { buildOrder, runBuild, yieldToPage, type CancelFlag } from './buildRun';
import { markFillStep } from './fillMarks';
import { fillPhrase, fillPhraseAudio } from './fillPhrase';
import type { BuiltFill } from './types';

/** Fills published by one run, with the bar, groove and loop name they were built from. */
export interface BuiltSet {
  fills: readonly BuiltFill[];
  barAudio: AudioBuffer | null;
  barAnalysis: GrooveAnalysis | null;
  loopName: string | null;
}

const noFills: BuiltSet = { fills: [], barAudio: null, barAnalysis: null, loopName: null };

/**
 * Builds all fills whenever the bar or its analysis changes. The previous
 * run stays on screen until the new run publishes its first batch; what each
 * list was built from travels with it, so that nobody pairs one run's renders
 * with another bar's audio or exports them under another loop's name.
 */
export function useFillBuild(
  barAudio: AudioBuffer | null,
  barAnalysis: GrooveAnalysis | null,
  selectedFillId: string,
  onFail: () => void,
  loopName: string | null,
  engine: EngineCalls = pageCalls,
) {
  const [built, setBuilt] = useState<BuiltSet>(noFills);
  const [building, setBuilding] = useState(false);
  const selectedRef = useRef(selectedFillId);
  selectedRef.current = selectedFillId;
  const nameRef = useRef(loopName);
  nameRef.current = loopName;
  const failRef = useRef(onFail);
  failRef.current = onFail;

  useEffect(() => {
    if (!barAudio || !barAnalysis) {
      // While a bar's analysis is on its way, the cards shown stay until the run after it.
      if (!barAudio) setBuilt(noFills);
      setBuilding(false);
      return;
    }
    const flag: CancelFlag = { cancelled: false };
    const runName = nameRef.current;
    setBuilding(true);
    markFillStep('build-started');
    const order = buildOrder(FillCatalog, selectedRef.current);
    let firstPublished = false;
    runBuild(order, flag, {
      buildOne: (style) => {
        const built = engine.fill(barAudio, barAnalysis, style);
        if (style !== order[0]) return built;
        return built.then((fill) => {
          markFillStep('selected-built');
          return fill;
        });
      },
      pause: yieldToPage,
      // The selected fill leads the first batch: its phrase is ready when the batch
      // lands. Its audio and its drawing each in a task of their own, so that no
      // fill's start waits behind them and neither adds to the other.
      firstReady: (first) =>
        void yieldToPage()
          .then(() => fillPhraseAudio(barAudio, first))
          .then(yieldToPage)
          .then(() => {
            fillPhrase(barAudio, first);
            markFillStep('phrase-made');
          })
          .catch((error: unknown) => console.error(error)),
      publish: (fills) => {
        if (!firstPublished) markFillStep('first-batch');
        firstPublished = true;
        setBuilt({ fills, barAudio, barAnalysis, loopName: runName });
      },
      fail: () => failRef.current(),
    }).then((finished) => {
      if (finished) setBuilding(false);
    });
    return () => {
      flag.cancelled = true;
    };
  }, [barAudio, barAnalysis, engine]);

  return { run: built, building };
}
