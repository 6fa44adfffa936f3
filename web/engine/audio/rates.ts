/** Sample rates a loop can be worked at; the setting may also be "source". */
export const rateChoices = [44100, 48000, 88200, 96000] as const;

export type RateChoice = (typeof rateChoices)[number];

/** A rate choice, or "source" to match the loop file's own rate. */
export type RateSetting = RateChoice | 'source';

export const defaultRate: RateChoice = 48000;

/** The rate a loop is decoded at: never above the file's own rate when that is known. */
export function effectiveRate(setting: RateSetting, sourceRate?: number): number {
  if (setting === 'source') return sourceRate ?? defaultRate;
  return sourceRate === undefined ? setting : Math.min(setting, sourceRate);
}
