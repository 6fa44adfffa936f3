import { parseMidi } from 'midi-file';
import { onset } from '../../test/fixtures/fills/onset';
import type { FillHit, GrooveAnalysis, Phrase, Voice } from '../types';
import { drumMapById, type DrumMap } from './drumMaps';
import { phraseMidi } from './phraseMidi';

const gm = drumMapById('gm') as DrumMap;

function phrase(fields: Pick<Phrase, 'unitSec' | 'fillStart' | 'repeats' | 'totalSec'>, hits: FillHit[]): Phrase {
  const style = { id: 'test', family: 'studio-drummer' as const, color: '', label: 'Test', blurb: '', beats: 1 as const, build: () => hits };
  return { style, hits, bars: fields.repeats, sourceBars: 1, truncated: false, unitPlayable: fields.unitSec, ...fields };
}

function hit(at: number, voice: Voice, vel: number): FillHit {
  return { at, voice, vel, slice: { start: 0, dur: 0.1, voice, velocity: vel, amp: 1 }, gain: 1, rate: 1, reverse: false };
}

function noteOns(bytes: Uint8Array): [number, number, number][] {
  let tick = 0;
  const ons: [number, number, number][] = [];
  for (const event of parseMidi(bytes).tracks[0]) {
    tick += event.deltaTime;
    if (event.type === 'noteOn') ons.push([tick, event.noteNumber, event.velocity]);
  }
  return ons;
}

const bar: GrooveAnalysis = {
  bpm: 120,
  onsets: [onset(0, 'low', 100), onset(1, 'mid', 90), onset(1.5, 'high', 60), onset(2.1, 'high', 50)],
};

describe('phraseMidi', () => {
  it('writes a two-bar phrase at 120 BPM byte for byte', () => {
    // The plain bar gives every onset before 2 s (not the one at 2.1 s), the answer bar those before the fill.
    const twoBars = phrase({ unitSec: 2, fillStart: 1, repeats: 2, totalSec: 4 }, [hit(0, 'mid', 127), hit(0.5, 'low', 80)]);
    const notes = [
      0x00, 0x99, 36, 100, 0x78, 0x89, 36, 0, 0x8e, 0x08, 0x99, 38, 90, 0x78, 0x89, 38, 0, 0x86, 0x48, 0x99, 42, 60, 0x78, 0x89, 42, 0, 0x86,
      0x48, 0x99, 36, 100, 0x78, 0x89, 36, 0, 0x8e, 0x08, 0x99, 38, 127, 0x78, 0x89, 38, 0, 0x86, 0x48, 0x99, 36, 80, 0x78, 0x89, 36, 0,
    ];
    const track = [
      0x00,
      0xff,
      0x03,
      0x04,
      0x4c,
      0x6f,
      0x6f,
      0x70,
      0x00,
      0xff,
      0x51,
      0x03,
      0x07,
      0xa1,
      0x20,
      0x00,
      0xff,
      0x58,
      0x04,
      0x04,
      0x02,
      0x18,
      0x08,
      ...notes,
      0x86,
      0x48,
      0xff,
      0x2f,
      0x00,
    ];
    const header = [0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xc0, 0x4d, 0x54, 0x72, 0x6b, 0, 0, 0, track.length];
    expect([...phraseMidi(bar, twoBars, gm, 'Loop', 'phrase')]).toEqual([...header, ...track]);
  });

  it('writes the fill alone from tick 0, still one whole bar long', () => {
    const oneBeat = phrase({ unitSec: 2, fillStart: 1.5, repeats: 2, totalSec: 4 }, [hit(0, 'mid', 100), hit(0.25, 'low', 90)]);
    const bytes = phraseMidi(bar, oneBeat, gm, 'Fill', 'fill');
    expect(noteOns(bytes)).toEqual([
      [0, 38, 100],
      [480, 36, 90],
    ]);
    const track = parseMidi(bytes).tracks[0];
    expect(track.reduce((tick, event) => tick + event.deltaTime, 0)).toBe(3840);
  });

  it('puts events in time order, keeping their order at one tick', () => {
    const oneBar = phrase({ unitSec: 2, fillStart: 1, repeats: 1, totalSec: 2 }, [hit(0.0002, 'mid', 70), hit(0, 'low', 80)]);
    expect(noteOns(phraseMidi({ bpm: 120, onsets: [] }, oneBar, gm, '', 'phrase'))).toEqual([
      [1920, 36, 80],
      [1920, 38, 70],
    ]);
  });
});
