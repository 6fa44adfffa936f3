import { useEffect, useMemo, useRef, useState } from 'react';
import type { GrooveAnalysis } from '../../engine/types';
import { subBuffer } from '../../engine/render/subBuffer';
import { yieldToPage } from '../../engine/yieldToPage';
import { pageCalls, type EngineCalls } from '../workers/engineCalls';
import { markFillStep } from './fillMarks';
import { readyPhraseMemory } from './fillPhrase';
import { barCountOf, barIndexFor, barSpan, barUsed, nextBar, previousBar, type BarPick } from './bars';

interface Grooved {
  audio: AudioBuffer;
  analysis: GrooveAnalysis;
}

/**
 * The picked bar of the loop, its audio and its groove. Bar 1 is the whole
 * loop, so the first bar is heard in the context of all of it; later bars are
 * exact one-bar copies. The groove arrives after the bar, from the engine.
 */
export function useBar(loopBuffer: AudioBuffer | null, tempo: number, onFail: () => void = () => undefined, engine: EngineCalls = pageCalls) {
  const barCount = barCountOf(loopBuffer?.duration ?? null, tempo);
  const [pick, setPick] = useState<BarPick>({ barIndex: 0, buffer: null, barCount: 1 });
  const used = barUsed(barIndexFor(pick, loopBuffer, barCount), barCount);
  const [grooved, setGrooved] = useState<Grooved | null>(null);
  const [analysing, setAnalysing] = useState(false);
  const failRef = useRef(onFail);
  failRef.current = onFail;

  const barAudio = useMemo(() => {
    if (!loopBuffer) return null;
    if (used === 0) return loopBuffer;
    const { from, to } = barSpan(used, tempo, loopBuffer.duration);
    return subBuffer(loopBuffer, from, to);
  }, [loopBuffer, used, tempo]);

  useEffect(() => {
    if (!barAudio) return;
    const cancel = { cancelled: false };
    setAnalysing(true);
    engine.groove(barAudio, tempo).then(
      (analysis) => {
        if (cancel.cancelled) return;
        markFillStep('groove-answered');
        setGrooved({ audio: barAudio, analysis });
        setAnalysing(false);
      },
      (error: unknown) => {
        if (cancel.cancelled) return;
        console.error(error);
        setAnalysing(false);
        failRef.current();
      },
    );
    markFillStep('groove-asked');
    // Once the groove's request has left, in a task of its own. Work ahead only: a bar
    // that no phrase can be built on fails in the build, which reports it.
    void yieldToPage()
      .then(() => {
        if (!cancel.cancelled) readyPhraseMemory(barAudio, tempo);
      })
      .catch(() => undefined);
    return () => {
      cancel.cancelled = true;
    };
  }, [barAudio, tempo, engine]);

  const barAnalysis = grooved && grooved.audio === barAudio && grooved.analysis.bpm === tempo ? grooved.analysis : null;
  const pickBar = (barIndex: number) => setPick({ barIndex, buffer: loopBuffer, barCount });

  return {
    barCount,
    barUsed: used,
    barAudio,
    barAnalysis,
    analysing,
    pickBar,
    previous: () => pickBar(previousBar(used)),
    next: () => pickBar(nextBar(used, barCount)),
  };
}
