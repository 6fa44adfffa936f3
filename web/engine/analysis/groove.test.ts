import { buildAudio, placeSteps, rockBar, stepHits, synthKit } from '../../test/fixtures/analysis/synth';
import { analyseGroove } from './groove';
import { detectOnsets } from './onsets';
import { plainAudio } from './plainAudio';

describe('analyseGroove', () => {
  const sr = 48000;
  const bar = buildAudio(sr, 2 * sr, 2, stepHits(placeSteps(rockBar, 1, 120, sr, 300), synthKit(sr)));

  it('holds the bar’s detected onsets, unquantised, with the given tempo', () => {
    const groove = analyseGroove(bar, 117.5);
    expect(groove.bpm).toBe(117.5);
    expect(groove.onsets).toEqual(detectOnsets(bar).onsets);
    expect(groove.onsets.length).toBe(9);
  });

  it('gives the same analysis every time', () => {
    expect(analyseGroove(bar, 120)).toEqual(analyseGroove(bar, 120));
  });

  it('gives a silent bar no onsets', () => {
    expect(analyseGroove(plainAudio([new Float32Array(sr)], sr), 90)).toEqual({ onsets: [], bpm: 90 });
  });
});
