import type { Voice } from '../types';

/** Note numbers that put the three analysed voices on one drum sampler's keys. */
export interface DrumMap {
  id: string;
  label: string;
  notes: Record<Voice, number>;
}

export const drumMaps: readonly DrumMap[] = [
  { id: 'gm', label: 'General MIDI', notes: { low: 36, mid: 38, high: 42 } },
  { id: 'toontrack', label: 'Superior / EZdrummer (Toontrack)', notes: { low: 36, mid: 38, high: 42 } },
  { id: 'bfd', label: 'BFD 3', notes: { low: 24, mid: 26, high: 30 } },
  { id: 'ssd', label: 'Steven Slate SSD5', notes: { low: 36, mid: 38, high: 42 } },
  // 42 is this sampler's side stick, so the hat goes to 49.
  { id: 'ad2', label: 'Addictive Drums 2 (XLN)', notes: { low: 36, mid: 38, high: 49 } },
  // Every hit on the side stick: a pure timing-and-velocity template.
  { id: 'template', label: 'Groove template (single note)', notes: { low: 37, mid: 37, high: 37 } },
  { id: 'agr', label: 'Ableton groove file (.agr)', notes: { low: 36, mid: 36, high: 36 } },
];

export function drumMapById(id: string): DrumMap | undefined {
  return drumMaps.find((map) => map.id === id);
}
