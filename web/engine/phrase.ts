// The plan of the two-bar phrase: the plain bar, then the answer bar that
// ends in the fill. Nothing is rendered here.
import { makeFillContext } from './fills/context';
import { sliceOnsets } from './fills/slices';
import { roundHalfUp } from './round';
import type { AudioData, FillStyle, GrooveAnalysis, Onset, Phrase } from './types';

const barsPerUnit = 1;
/** The plain bar, then the answer bar. */
const repeats = 2;
/** An onset this close before the unit's end is the next downbeat played early. */
const earlyHitSec = 0.035;
/** The plain bar's copy stops this far before such an early downbeat. */
const earlyHitMarginSec = 0.001;

export interface BarUnit {
  bars: number;
  unitSec: number;
  sourceBars: number;
  truncated: boolean;
}

/** How long one unit of the phrase is, for bar audio of the given length. */
export function barUnit(durationSec: number, bpm: number): BarUnit {
  if (!(bpm > 0) || !Number.isFinite(bpm)) throw new RangeError(`tempo must be a positive number, got ${bpm}`);
  const barSec = 240 / bpm;
  const sourceBars = Math.max(1, roundHalfUp(durationSec / barSec));
  const bars = Math.min(sourceBars, barsPerUnit);
  return { bars, unitSec: bars * barSec, sourceBars, truncated: sourceBars > bars };
}

/** How long the whole phrase is, for bar audio of the given length. */
export function phraseSec(durationSec: number, bpm: number): number {
  return repeats * barUnit(durationSec, bpm).unitSec;
}

/** Where the plain bar's copy ends: just before a downbeat played early, else the unit's end. */
export function playableEnd(onsets: readonly Pick<Onset, 'time'>[], unitSec: number): number {
  const early = onsets.find((o) => o.time > unitSec - earlyHitSec && o.time < unitSec);
  return early ? Math.max(0, early.time - earlyHitMarginSec) : unitSec;
}

export function buildPhrase(analysis: GrooveAnalysis, style: FillStyle, barAudio: AudioData): Phrase {
  const unit = barUnit(barAudio.duration, analysis.bpm);
  const { unitSec } = unit;
  const slices = sliceOnsets(analysis, unitSec, barAudio);
  const common = {
    style,
    unitSec,
    repeats,
    totalSec: phraseSec(barAudio.duration, analysis.bpm),
    bars: unit.bars,
    sourceBars: unit.sourceBars,
    truncated: unit.truncated,
    unitPlayable: playableEnd(analysis.onsets, unitSec),
  };
  if (slices.length === 0) return { ...common, fillStart: unitSec, hits: [] };

  const ctx = makeFillContext(slices, analysis.bpm, style.beats, unitSec);
  const hits = style.build(ctx).filter((hit) => hit.at >= 0 && hit.at < ctx.span);
  return { ...common, fillStart: ctx.fillStart, hits };
}
