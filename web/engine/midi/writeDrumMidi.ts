import { roundHalfUp } from '../round';
import type { Voice } from '../types';
import type { DrumMap } from './drumMaps';
import { asciiBytes, encodeVarLen } from './midiBytes';

export const ticksPerQuarter = 960;
const ticksPerBar = 4 * ticksPerQuarter;
/** A 32nd note. */
const noteTicks = 120;
/** Channel 10, the drum channel. */
const noteOnStatus = 0x99;
const noteOffStatus = 0x89;
const maxNameChars = 60;

/** One onset or hit to write; an analysed Onset already has this shape. */
export interface NoteEvent {
  time: number;
  voices?: readonly Voice[];
  vels?: Partial<Record<Voice, number>>;
  velocity: number;
  band?: Voice;
}

export interface MidiSource {
  bpm: number;
  duration: number;
  onsets: readonly NoteEvent[];
}

export interface MidiOptions {
  map: DrumMap;
  name: string;
}

interface NoteMessage {
  tick: number;
  status: number;
  note: number;
  velocity: number;
}

function eventVoices(event: NoteEvent): readonly Voice[] {
  if (event.voices && event.voices.length > 0) return event.voices;
  return event.band ? [event.band] : [];
}

function noteMessages(events: readonly NoteEvent[], map: DrumMap, ticksPerSecond: number, length: number): NoteMessage[] {
  const messages: NoteMessage[] = [];
  for (const event of events) {
    const tick = Math.max(0, roundHalfUp(event.time * ticksPerSecond));
    // Voices sharing a note number give one note, at the loudest of their velocities.
    const kept = new Map<number, number>();
    for (const voice of eventVoices(event)) {
      const note = map.notes[voice];
      const velocity = event.vels?.[voice] ?? event.velocity;
      const previous = kept.get(note);
      if (previous === undefined || velocity > previous) kept.set(note, velocity);
    }
    for (const [note, velocity] of kept) {
      messages.push({ tick, status: noteOnStatus, note, velocity });
      messages.push({ tick: Math.min(tick + noteTicks, length), status: noteOffStatus, note, velocity: 0 });
    }
  }
  // Stable: at one tick, an earlier event's note-off stays ahead of a later event's note-on.
  return messages.sort((a, b) => a.tick - b.tick);
}

function uint32(value: number): number[] {
  return [(value >>> 24) & 0xff, (value >>> 16) & 0xff, (value >>> 8) & 0xff, value & 0xff];
}

function trackData(source: MidiSource, options: MidiOptions): number[] {
  const ticksPerSecond = (source.bpm / 60) * ticksPerQuarter;
  const bars = Math.ceil(roundHalfUp(source.duration * ticksPerSecond) / ticksPerBar);
  const length = Math.max(ticksPerBar, bars * ticksPerBar);
  const name = asciiBytes(Array.from(options.name).slice(0, maxNameChars).join(''));
  const tempo = roundHalfUp(60_000_000 / source.bpm);

  const data: number[] = [0, 0xff, 0x03, ...encodeVarLen(name.length), ...name];
  data.push(0, 0xff, 0x51, 0x03, (tempo >>> 16) & 0xff, (tempo >>> 8) & 0xff, tempo & 0xff);
  data.push(0, 0xff, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08);
  let lastTick = 0;
  for (const message of noteMessages(source.onsets, options.map, ticksPerSecond, length)) {
    data.push(...encodeVarLen(message.tick - lastTick), message.status, message.note, message.velocity);
    lastTick = message.tick;
  }
  data.push(...encodeVarLen(Math.max(0, length - lastTick)), 0xff, 0x2f, 0x00);
  return data;
}

/** A format-0 Standard MIDI File of drum notes on channel 10, a whole number of 4/4 bars long. */
export function writeDrumMidi(source: MidiSource, options: MidiOptions): Uint8Array {
  const track = trackData(source, options);
  const header = [...asciiBytes('MThd'), ...uint32(6), 0, 0, 0, 1, ticksPerQuarter >> 8, ticksPerQuarter & 0xff];
  return Uint8Array.from([...header, ...asciiBytes('MTrk'), ...uint32(track.length), ...track]);
}
