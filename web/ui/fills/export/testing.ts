// A built fill and the state around it, for the export tests; free of Node
// imports so the browser checks can load it too.
import { onset } from '../../../engine/fills/testOnset.ts';
import { bar, constant, hit, phrase, ramp, rawCut } from '../../../engine/render/testing.ts';
import type { WebAudio } from '../../../engine/render/webAudio.ts';
import type { ExportSources } from './exportFile.ts';

/**
 * 120 BPM, a 2 s bar, the fill from 1 s of the answer bar: a snare on the fill's
 * start and a kick half a second later. The audio is a ramp, so a cut shows where it came from.
 */
export function exportFixture(audio: WebAudio, sampleRate = 8000): Required<ExportSources> {
  const fillPhrase = phrase(120, 1, [hit(0, rawCut(0, 0.1)), hit(0.5, { ...rawCut(0.5, 0.1), voice: 'low' }, 1, { voice: 'low', vel: 90 })]);
  const final = bar(audio, [ramp(2 * sampleRate), constant(0.25, 2 * sampleRate)], sampleRate);
  const phraseAudio = bar(audio, [ramp(4 * sampleRate), constant(-0.25, 4 * sampleRate)], sampleRate);
  return {
    selectedBuilt: { phrase: fillPhrase, final },
    phraseAudio,
    barAnalysis: { bpm: 120, onsets: [onset(0, 'low', 110), onset(1, 'mid', 100), onset(1.5, 'high', 70)] },
    loopName: 'My Loop (take 2).aiff',
    selectedStyle: { label: 'Smells Like…' },
  };
}
