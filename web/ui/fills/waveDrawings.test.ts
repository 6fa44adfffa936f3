import { describe, expect, it } from 'vitest';
import { toneColour } from '../wave/toneColour';
import { cardWaveDrawing, phraseWaveDrawing } from './waveDrawings';

const wave = { peaks: [0, 0.01, 0.5, 1], tone: [0, 0.34, 0.64, 1] };

describe('waveform drawings', () => {
  it('draws the phrase in a bins × 100 view, dimmer before the fill starts', () => {
    const drawing = phraseWaveDrawing(wave, 4, 0.5);
    expect([drawing.viewWidth, drawing.viewHeight]).toEqual([4, 100]);
    expect(drawing.bars.map(({ x, y, width, height }) => [x, y, width, height])).toEqual([
      [0, 49.4, 0.9, 1.2],
      [1, 49.4, 0.9, 1.2],
      [2, 29, 0.9, 42],
      [3, 8, 0.9, 84],
    ]);
    const opacities = drawing.bars.map((bar) => bar.opacity);
    [0.62 * 0.14, 0.62 * 0.14, 1, 1].forEach((expected, i) => expect(opacities[i]).toBeCloseTo(expected, 12));
    expect(drawing.bars.map((bar) => bar.fill)).toEqual(wave.tone.map(toneColour));
  });

  it.each([
    [true, [0.1, 0.1, 1, 1]],
    [false, [0.065, 0.065, 0.65, 0.65]],
  ])('draws a card (selected %s) in a 64 × 24 view', (selected, opacities) => {
    const drawing = cardWaveDrawing({ peaks: [0, 0.01, 0.5, 1], tone: wave.tone }, selected);
    expect([drawing.viewWidth, drawing.viewHeight]).toEqual([64, 24]);
    expect(drawing.bars.map(({ x, y, width, height }) => [x, y, width, height])).toEqual([
      [0.15, 11.5, 0.7, 1],
      [1.15, 11.5, 0.7, 1],
      [2.15, 6.5, 0.7, 11],
      [3.15, 1, 0.7, 22],
    ]);
    drawing.bars.forEach((bar, i) => expect(bar.opacity).toBeCloseTo(opacities[i], 12));
  });
});
