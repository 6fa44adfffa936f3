// The two waveform drawings of the fills screen: the phrase strip's and a fill card's.
import type { BarDrawing } from '../wave/barDrawing';
import { toneColour } from '../wave/toneColour';
import type { WaveSummary } from '../wave/waveSummary';

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** The phrase in a view as wide as its bins and 100 high; before the fill starts everything is dimmer. */
export function phraseWaveDrawing(wave: WaveSummary, bins: number, fillFrom: number): BarDrawing {
  return {
    viewWidth: bins,
    viewHeight: 100,
    bars: wave.peaks.map((p, i) => {
      const height = Math.max(1.2, p * 84);
      return {
        x: i,
        y: 50 - height / 2,
        width: 0.9,
        height,
        fill: toneColour(wave.tone[i]),
        opacity: (i / bins >= fillFrom ? 1 : 0.62) * clamp(p * 6, 0.14, 1),
      };
    }),
  };
}

/** A card's fill in a 64 × 24 view, brighter on the selected card. */
export function cardWaveDrawing(wave: WaveSummary, selected: boolean): BarDrawing {
  return {
    viewWidth: 64,
    viewHeight: 24,
    bars: wave.peaks.map((p, i) => {
      const height = Math.max(1, p * 22);
      return {
        x: i + 0.15,
        y: 12 - height / 2,
        width: 0.7,
        height,
        fill: toneColour(wave.tone[i]),
        opacity: (selected ? 1 : 0.65) * clamp(p * 6, 0.1, 1),
      };
    }),
  };
}
