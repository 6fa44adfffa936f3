import type { GrooveAnalysis, Phrase } from '../types';
import type { DrumMap } from './drumMaps';
import { writeDrumMidi, type NoteEvent } from './writeDrumMidi';

export type MidiScope = 'phrase' | 'fill';

/**
 * The phrase as drum notes: the bar's own onsets for every repeat (the answer
 * bar only up to the fill) and the fill's hits. Scope "fill" writes the hits
 * alone, from the fill's start.
 */
export function phraseMidi(analysis: GrooveAnalysis, phrase: Phrase, map: DrumMap, name: string, scope: MidiScope): Uint8Array {
  const fillAt = (phrase.repeats - 1) * phrase.unitSec + phrase.fillStart;
  const offset = scope === 'fill' ? fillAt : 0;
  const events: NoteEvent[] = [];
  if (scope === 'phrase') {
    for (let r = 0; r < phrase.repeats; r++) {
      const limit = r === phrase.repeats - 1 ? phrase.fillStart : phrase.unitSec;
      for (const onset of analysis.onsets) {
        if (onset.time >= limit) continue;
        const { voices, vels, velocity, band } = onset;
        events.push({ time: r * phrase.unitSec + onset.time, voices, vels, velocity, band });
      }
    }
  }
  for (const hit of phrase.hits) {
    events.push({ time: fillAt + hit.at - offset, voices: [hit.voice], vels: { [hit.voice]: hit.vel }, velocity: hit.vel });
  }
  events.sort((a, b) => a.time - b.time);
  const duration = scope === 'fill' ? phrase.unitSec - phrase.fillStart : phrase.totalSec;
  return writeDrumMidi({ bpm: analysis.bpm, duration, onsets: events }, { map, name });
}
