import { useEffect, useRef, useState } from 'react';
import { FillCatalog } from '../../engine/fills/catalog';
import { buildPhrase } from '../../engine/phrase';
import { renderFill } from '../../engine/render/renderFill';
import type { FillStyle, GrooveAnalysis } from '../../engine/types';
import { waveSummary } from '../wave/waveSummary';
import { tailOf } from './renderTail';
import { buildOrder, runBuild, yieldToPage, type CancelFlag } from './buildRun';
import type { BuiltFill } from './types';

export const fillCardBins = 64;

async function buildFill(barAudio: AudioBuffer, analysis: GrooveAnalysis, style: FillStyle): Promise<BuiltFill> {
  const phrase = buildPhrase(analysis, style, barAudio);
  const final = await renderFill(barAudio, phrase);
  const fillWave = waveSummary(tailOf(final, phrase.fillStart), fillCardBins);
  return { id: style.id, phrase, final, fillWave };
}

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
) {
  const [built, setBuilt] = useState<BuiltSet>(noFills);
  const [building, setBuilding] = useState(false);
  const selectedRef = useRef(selectedFillId);
  selectedRef.current = selectedFillId;
  const failRef = useRef(onFail);
  failRef.current = onFail;

  useEffect(() => {
    if (!barAudio || !barAnalysis) {
      setBuilt(noFills);
      setBuilding(false);
      return;
    }
    const flag: CancelFlag = { cancelled: false };
    setBuilding(true);
    runBuild(buildOrder(FillCatalog, selectedRef.current), flag, {
      buildOne: (style) => buildFill(barAudio, barAnalysis, style),
      pause: yieldToPage,
      publish: (fills) => setBuilt({ fills, barAudio }),
      fail: () => failRef.current(),
    }).then((finished) => {
      if (finished) setBuilding(false);
    });
    return () => {
      flag.cancelled = true;
    };
  }, [barAudio, barAnalysis]);

  return { builtFills: built.fills, builtFor: built.barAudio, building };
}
