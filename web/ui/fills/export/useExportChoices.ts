import { useEffect, useState } from 'react';
import type { RateSetting } from '../../../engine/audio/rates';
import type { BitDepth } from '../../../engine/audio/encodeWav';
import {
  loadExportSettings,
  saveExportSettings,
  type ExportFormat,
  type ExportScope,
  type ExportSettings,
} from '../../../engine/exportSettings';

export interface ExportChoices {
  /** The screen reads its rate and bit depth; each change replaces the record. */
  exportSettings: ExportSettings;
  format: ExportFormat;
  scope: ExportScope;
  mapId: string;
  setRate(rate: RateSetting): void;
  setBitDepth(bitDepth: BitDepth): void;
  setFormat(format: ExportFormat): void;
  setScope(scope: ExportScope): void;
  setMapId(mapId: string): void;
}

/**
 * The screen's export choices, read from storage at mount and stored at
 * mount (replacing a damaged record with the checked one) and on every change.
 */
export function useExportChoices(): ExportChoices {
  const [loaded] = useState(loadExportSettings);
  const [exportSettings, setExportSettings] = useState<ExportSettings>(loaded);
  const [format, setFormat] = useState<ExportFormat>(loaded.format);
  const [scope, setScope] = useState<ExportScope>(loaded.scope);
  const [mapId, setMapId] = useState(loaded.mapId);

  useEffect(() => {
    saveExportSettings({ ...exportSettings, format, scope, mapId });
  }, [exportSettings, format, scope, mapId]);

  return {
    exportSettings,
    format,
    scope,
    mapId,
    setRate: (rate) => setExportSettings((settings) => ({ ...settings, rate })),
    setBitDepth: (bitDepth) => setExportSettings((settings) => ({ ...settings, bitDepth })),
    setFormat,
    setScope,
    setMapId,
  };
}
