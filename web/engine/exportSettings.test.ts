import { defaultExportSettings, exportSettingsKey, loadExportSettings, saveExportSettings, type ExportSettings } from './exportSettings';

function storageHolding(text: string | null) {
  const items = new Map<string, string>();
  if (text !== null) items.set(exportSettingsKey, text);
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
  };
}

const defaults: ExportSettings = { rate: 48000, bitDepth: 24, format: 'wav', scope: 'phrase', mapId: 'gm' };

describe('loadExportSettings', () => {
  it.each<[string, string | null, ExportSettings]>([
    ['nothing stored', null, defaults],
    ['an empty item', '', defaults],
    ['text that is not JSON', '{rate: 96000', defaults],
    ['the JSON null', 'null', defaults],
    ['a JSON number', '96000', defaults],
    ['a JSON list', '[96000, 16]', defaults],
    [
      'every field at a non-default value',
      '{"rate":"source","bitDepth":16,"format":"midi","scope":"fill","mapId":"bfd"}',
      { rate: 'source', bitDepth: 16, format: 'midi', scope: 'fill', mapId: 'bfd' },
    ],
    ['values outside the lists', '{"rate":44100.5,"bitDepth":"32","format":"MIDI","scope":"both","mapId":"xyz"}', defaults],
    ['a rate written as a string', '{"rate":"96000"}', defaults],
    ['only a rate', '{"rate":96000}', { ...defaults, rate: 96000 }],
    ['the groove-file map, which the selector does not offer', '{"mapId":"agr","bitDepth":32}', { ...defaults, mapId: 'agr', bitDepth: 32 }],
    ['a map id inherited from every object', '{"mapId":"toString"}', defaults],
  ])('%s', (_, text, expected) => {
    expect(loadExportSettings(storageHolding(text))).toEqual(expected);
  });

  it('falls back to the defaults when storage cannot be read', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
    };
    expect(loadExportSettings(broken)).toEqual(defaults);
    // Without a local storage at all (as under Node).
    expect(loadExportSettings()).toEqual(defaults);
  });
});

describe('saveExportSettings', () => {
  it('stores the five fields and drops anything else', () => {
    const storage = storageHolding('{"rate":1,"extra":true}');
    const settings = { ...defaultExportSettings, rate: 'source' as const, extra: 'x' };
    saveExportSettings(settings, storage);
    expect(JSON.parse(storage.items.get(exportSettingsKey) ?? '')).toEqual({ ...defaults, rate: 'source' });
    expect(loadExportSettings(storage)).toEqual({ ...defaults, rate: 'source' });
  });

  it('ignores a failed write', () => {
    const full = {
      setItem: () => {
        throw new Error('quota');
      },
    };
    expect(() => saveExportSettings(defaults, full)).not.toThrow();
  });
});
