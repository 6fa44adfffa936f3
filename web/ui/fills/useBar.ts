import { useMemo, useState } from 'react';
import { analyseGroove } from '../../engine/analysis/groove';
import { subBuffer } from '../../engine/render/subBuffer';
import { barCountOf, barIndexFor, barSpan, barUsed, nextBar, previousBar, type BarPick } from './bars';

/**
 * The picked bar of the loop, its audio and its groove. Bar 1 is the whole
 * loop, so the first bar is heard in the context of all of it; later bars are
 * exact one-bar copies.
 */
export function useBar(loopBuffer: AudioBuffer | null, tempo: number) {
  const barCount = barCountOf(loopBuffer?.duration ?? null, tempo);
  const [pick, setPick] = useState<BarPick>({ barIndex: 0, buffer: null, barCount: 1 });
  const used = barUsed(barIndexFor(pick, loopBuffer, barCount), barCount);

  const barAudio = useMemo(() => {
    if (!loopBuffer) return null;
    if (used === 0) return loopBuffer;
    const { from, to } = barSpan(used, tempo, loopBuffer.duration);
    return subBuffer(loopBuffer, from, to);
  }, [loopBuffer, used, tempo]);

  const barAnalysis = useMemo(() => (barAudio ? analyseGroove(barAudio, tempo) : null), [barAudio, tempo]);

  const pickBar = (barIndex: number) => setPick({ barIndex, buffer: loopBuffer, barCount });

  return {
    barCount,
    barUsed: used,
    barAudio,
    barAnalysis,
    pickBar,
    previous: () => pickBar(previousBar(used)),
    next: () => pickBar(nextBar(used, barCount)),
  };
}
