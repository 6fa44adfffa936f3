import { parseMidi } from 'midi-file';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { drumMapById, type DrumMap } from './drumMaps';
import { writeDrumMidi, type NoteEvent } from './writeDrumMidi';

const gm = drumMapById('gm') as DrumMap;
const template = drumMapById('template') as DrumMap;

/** Note messages with absolute ticks, as an independent parser reads them. */
function notesOf(bytes: Uint8Array) {
  const parsed = parseMidi(bytes);
  let tick = 0;
  const notes: { tick: number; type: string; note: number; velocity: number }[] = [];
  for (const event of parsed.tracks[0]) {
    tick += event.deltaTime;
    if (event.type === 'noteOn' || event.type === 'noteOff') {
      expect(event.channel).toBe(9);
      notes.push({ tick, type: event.type, note: event.noteNumber, velocity: event.velocity });
    }
  }
  return { parsed, notes, endTick: tick };
}

const on = (tick: number, note: number, velocity: number) => ({ tick, type: 'noteOn', note, velocity });
const off = (tick: number, note: number) => ({ tick, type: 'noteOff', note, velocity: 0 });

describe('writeDrumMidi', () => {
  it('writes a one-bar file byte for byte', () => {
    const bytes = writeDrumMidi(
      { bpm: 120, duration: 2, onsets: [{ time: 0, voices: ['low'], vels: { low: 100 }, velocity: 100 }] },
      { map: gm, name: 'Ab' },
    );
    expect([...bytes]).toEqual([
      0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xc0, 0x4d, 0x54, 0x72, 0x6b, 0, 0, 0, 34, 0x00, 0xff, 0x03, 0x02, 0x41, 0x62,
      0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, 0x00, 0xff, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, 0x00, 0x99, 36, 100, 0x78, 0x89, 36, 0, 0x9d,
      0x08, 0xff, 0x2f, 0x00,
    ]);
  });

  it('is read back as format 0, 960 ticks per quarter, with name, tempo and 4/4', () => {
    const { parsed, endTick } = notesOf(writeDrumMidi({ bpm: 97.3, duration: 2.5, onsets: [] }, { map: gm, name: 'Loop' }));
    expect(parsed.header).toMatchObject({ format: 0, numTracks: 1, ticksPerBeat: 960 });
    const track = parsed.tracks[0];
    expect(track[0]).toMatchObject({ type: 'trackName', text: 'Loop' });
    expect(track[1]).toMatchObject({ type: 'setTempo', microsecondsPerBeat: 616650 });
    expect(track[2]).toMatchObject({ type: 'timeSignature', numerator: 4, denominator: 4, metronome: 24, thirtyseconds: 8 });
    expect(track.at(-1)).toMatchObject({ type: 'endOfTrack' });
    // 2.5 s at 97.3 BPM is 3892.0 ticks: two bars.
    expect(endTick).toBe(7680);
  });

  it.each<[string, DrumMap, ReturnType<typeof on>[]]>([
    ['template: one note at the louder velocity', template, [on(0, 37, 90), off(120, 37)]],
    ['gm: one note per voice', gm, [on(0, 36, 70), off(120, 36), on(0, 38, 90), off(120, 38)].sort((a, b) => a.tick - b.tick)],
  ])('an onset on two voices, %s', (_, map, expected) => {
    const event: NoteEvent = { time: 0, voices: ['low', 'mid'], vels: { low: 70, mid: 90 }, velocity: 50 };
    expect(notesOf(writeDrumMidi({ bpm: 120, duration: 2, onsets: [event] }, { map, name: '' })).notes).toEqual(expected);
  });

  it('falls back to the band without voices and to velocity without a vels entry', () => {
    const events: NoteEvent[] = [
      { time: 0, band: 'high', velocity: 40 },
      { time: 0.5, voices: ['mid'], vels: {}, velocity: 55 },
    ];
    const { notes } = notesOf(writeDrumMidi({ bpm: 120, duration: 1, onsets: events }, { map: gm, name: '' }));
    expect(notes).toEqual([on(0, 42, 40), off(120, 42), on(960, 38, 55), off(1080, 38)]);
  });

  it('cuts a note short at the end of the file and keeps an earlier note-off ahead of a later note-on', () => {
    const events: NoteEvent[] = [
      { time: 0, voices: ['low'], velocity: 100 },
      { time: 120 / 1920, voices: ['low'], velocity: 90 },
      { time: 3780 / 1920, voices: ['mid'], velocity: 80 },
    ];
    const { notes, endTick } = notesOf(writeDrumMidi({ bpm: 120, duration: 2, onsets: events }, { map: gm, name: '' }));
    expect(notes).toEqual([on(0, 36, 100), off(120, 36), on(120, 36, 90), off(240, 36), on(3780, 38, 80), off(3840, 38)]);
    expect(endTick).toBe(3840);
  });

  it('writes at most 60 characters of the name, one byte each', () => {
    const name = 'x'.repeat(59) + '\u2014' + 'y'.repeat(15);
    const { parsed } = notesOf(writeDrumMidi({ bpm: 120, duration: 2, onsets: [] }, { map: gm, name }));
    expect(parsed.tracks[0][0]).toMatchObject({ type: 'trackName', text: 'x'.repeat(59) + '\u0014' });
  });

  it('is accepted by midicsv', () => {
    const dir = mkdtempSync(join(tmpdir(), 'midi-'));
    try {
      const path = join(dir, 'fill.mid');
      const events: NoteEvent[] = [0, 0.25, 0.5, 0.75].map((time) => ({ time, voices: ['low', 'high'], velocity: 100 }));
      writeFileSync(path, writeDrumMidi({ bpm: 120, duration: 1, onsets: events }, { map: gm, name: 'Fill' }));
      const csv = execFileSync('midicsv', [path], { encoding: 'utf8' });
      expect(csv).toContain('0, 0, Header, 0, 1, 960');
      expect(csv).toContain('1, 0, Title_t, "Fill"');
      expect(csv).toContain('1, 0, Tempo, 500000');
      expect(csv.match(/Note_on_c, 9, 42, 100/g)).toHaveLength(4);
      expect(csv).toContain('1, 3840, End_track');
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
