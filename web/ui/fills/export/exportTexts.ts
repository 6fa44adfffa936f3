import { bitDepthChoices } from '../../../engine/exportSettings';

export const drumMapTooltip = "Which sampler's keymap the notes land on";

export const rateTooltip =
  'Sample rate for the exported WAV.\n\nThis is the rate the whole tool works at, so changing it rebuilds every fill. ' +
  "It never goes above the source's own rate — a 44.1k loop written at 96k is a bigger file with nothing extra in it.";

export const bitDepthTooltip = bitDepthChoices.map((choice) => `${choice.label} — ${choice.hint}`).join('\n');

export const wavFootnote =
  '24-bit / 48kHz WAV, matching Orrest downloads. The audio itself comes from the catalog preview — drop your own file above to put full resolution through it.';

export function midiFootnote(mapLabel: string): string {
  return `MIDI carries the arrangement, not the audio — lossless, unquantized, and mapped to ${mapLabel} on channel 10.`;
}
