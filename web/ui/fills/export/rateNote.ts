import type { RateSetting } from '../../../engine/audio/rates';
import { roundHalfUp } from '../../../engine/round';

/** A rate in kHz with one decimal, a trailing ".0" dropped: 44100 → "44.1", 48000 → "48". */
export function kiloHertz(rate: number): string {
  return String(roundHalfUp(rate / 100) / 10);
}

export function rateLabel(setting: RateSetting): string {
  return setting === 'source' ? 'Match source' : `${kiloHertz(setting)} kHz`;
}

export interface SourceRateNote {
  text: string;
  tooltip: string;
}

/**
 * Shown when the loaded loop's rate differs from a numeric setting. It reads
 * the buffer's own rate, which is what the exported WAV carries: loops that
 * came decoded keep their rate whatever the setting says.
 */
export function sourceRateNote(setting: RateSetting, loopRate: number | undefined): SourceRateNote | null {
  if (setting === 'source' || loopRate === undefined || loopRate === setting) return null;
  return {
    text: `→ ${kiloHertz(loopRate)} kHz (source)`,
    tooltip: `This loop is ${loopRate / 1000} kHz. Exporting it higher would add file size, not detail.`,
  };
}
