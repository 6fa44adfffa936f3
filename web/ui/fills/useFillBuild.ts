import { useEffect, useRef, useState } from 'react';
import { FillCatalog } from '../../engine/fills/catalog.ts';
import type { GrooveAnalysis } from '../../engine/types.ts';
import { pageCalls, type EngineCalls } from '../workers/engineCalls.ts';
import { buildOrder, runBuild, yieldToPage, type CancelFlag } from './buildRun.ts';
import type { BuiltFill } from './types.ts';

/** Fills published by one run, with the bar they were built on. */
export interface BuiltSet {
  fills: readonly BuiltFill[];
  barAudio: AudioBuffer | null;
}

const noFills: BuiltSet = { fills: [], barAudio: null };

/**
 * Builds all fills whenever the bar or its analysis changes. The previous
 * run's cards stay until the new run publishes its first batch; the bar each
 * list belongs to travels with it so that nobody pairs one run's renders with
 * another bar's audio.
 */
export function useFillBuild(
  barAudio: AudioBuffer | null,
  barAnalysis: GrooveAnalysis | null,
  selectedFillId: string,
  onFail: () => void,
  engine: EngineCalls = pageCalls,
) {
  const [built, setBuilt] = useState<BuiltSet>(noFills);
  const [building, setBuilding] = useState(false);
  const selectedRef = useRef(selectedFillId);
  selectedRef.current = selectedFillId;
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
    setBuilding(true);
    runBuild(buildOrder(FillCatalog, selectedRef.current), flag, {
      buildOne: (style) => engine.fill(barAudio, barAnalysis, style),
      pause: yieldToPage,
      publish: (fills) => setBuilt({ fills, barAudio }),
      fail: () => failRef.current(),
    }).then((finished) => {
      if (finished) setBuilding(false);
    });
    return () => {
      flag.cancelled = true;
    };
  }, [barAudio, barAnalysis, engine]);

  return { builtFills: built.fills, builtFor: built.barAudio, building };
}
