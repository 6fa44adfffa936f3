import { defaultRate, rateChoices, type RateSetting } from './audio/rates';
import type { BitDepth } from './audio/encodeWav';
import { drumMapById } from './midi/drumMaps';
import type { MidiScope } from './midi/phraseMidi';

/** The export formats; the page keeps one record of each (ui/fills/export/formats). */
export const exportFormatIds = ['wav', 'midi'] as const;
export type ExportFormat = (typeof exportFormatIds)[number];
export type ExportScope = MidiScope;

/** What the export file of the current fill is. */
export interface ExportSettings {
  rate: RateSetting;
  bitDepth: BitDepth;
  format: ExportFormat;
  scope: ExportScope;
  mapId: string;
}

export const defaultExportSettings: Readonly<ExportSettings> = {
  rate: defaultRate,
  bitDepth: 24,
  format: 'wav',
  scope: 'phrase',
  mapId: 'gm',
};

export interface BitDepthChoice {
  id: BitDepth;
  label: string;
  hint: string;
}

export const bitDepthChoices: readonly BitDepthChoice[] = [
  { id: 16, label: '16-bit', hint: 'Hardware samplers and anything that has to be small. Dithered.' },
  { id: 24, label: '24-bit', hint: 'What the Orrest ships. The right answer for a DAW.' },
  { id: 32, label: '32-bit float', hint: 'Exactly what was rendered, no quantising at all.' },
];

export const exportSettingsKey = 'orrest.quorlin.export';

type ReadableStorage = Pick<Storage, 'getItem'>;
type WritableStorage = Pick<Storage, 'setItem'>;

function checked(stored: unknown): ExportSettings {
  const record: Record<string, unknown> = typeof stored === 'object' && stored !== null ? (stored as Record<string, unknown>) : {};
  const { rate, bitDepth, format, scope, mapId } = record;
  return {
    rate: rate === 'source' || (rateChoices as readonly unknown[]).includes(rate) ? (rate as RateSetting) : defaultExportSettings.rate,
    bitDepth: bitDepthChoices.some((choice) => choice.id === bitDepth) ? (bitDepth as BitDepth) : defaultExportSettings.bitDepth,
    format: (exportFormatIds as readonly unknown[]).includes(format) ? (format as ExportFormat) : defaultExportSettings.format,
    scope: scope === 'fill' ? 'fill' : 'phrase',
    mapId: typeof mapId === 'string' && drumMapById(mapId) ? mapId : defaultExportSettings.mapId,
  };
}

/** The stored settings, checked field by field; the defaults where nothing usable is stored. */
export function loadExportSettings(storage?: ReadableStorage): ExportSettings {
  try {
    const text = (storage ?? globalThis.localStorage).getItem(exportSettingsKey);
    return checked(text ? JSON.parse(text) : undefined);
  } catch {
    return { ...defaultExportSettings };
  }
}

/** Stores the five fields; a failed write leaves the settings in effect for this page only. */
export function saveExportSettings(settings: ExportSettings, storage?: WritableStorage): void {
  const { rate, bitDepth, format, scope, mapId } = settings;
  try {
    (storage ?? globalThis.localStorage).setItem(exportSettingsKey, JSON.stringify({ rate, bitDepth, format, scope, mapId }));
  } catch {
    // Storage full or unavailable: nothing to do.
  }
}
