import { rateChoices, type RateSetting } from '../../../engine/audio/rates';
import type { BitDepth } from '../../../engine/audio/encodeWav';
import { bitDepthChoices } from '../../../engine/exportSettings';
import { drumMapById, drumMaps } from '../../../engine/midi/drumMaps';
import type { AudioData } from '../../../engine/types';
import { downloadCurrentExport, startStripDrag } from './exportActions';
import type { ExportSources } from './exportFile';
import { bitDepthTooltip, drumMapTooltip, rateTooltip } from './exportTexts';
import { exportFormatById, exportFormats } from './formats/exportFormats';
import { rateLabel, sourceRateNote } from './rateNote';
import { Toggle } from './Toggle';
import type { ExportChoices } from './useExportChoices';
import { useExportHandOver, type ExportReady } from './useExportHandOver';

export interface ExportBarProps extends ExportSources {
  /** The screen's export choices, from `useExportChoices`. */
  choices: ExportChoices;
  /** The loaded loop; its own rate is what an exported WAV carries. */
  loopBuffer?: Pick<AudioData, 'sampleRate'> | null;
  onExportReady: ExportReady;
}

const formats = exportFormats.map((f) => ({ value: f.id, label: f.label }));

const scopes = [
  { value: 'phrase', label: 'Full phrase' },
  { value: 'fill', label: 'Fill only' },
] as const;

// The groove-file map stays readable from storage but is not offered.
const offeredMaps = drumMaps.filter((map) => map.id !== 'agr');
const rateSettings: readonly RateSetting[] = ['source', ...rateChoices];

const listClass = 'rounded-sharp border border-hair bg-panel2 px-1.5 py-1 text-text';

/**
 * The bottom row of the fills screen: export choices, Download and the page's
 * drag strip. It also hands the current file to the shell on every change.
 */
export function ExportBar({ choices, loopBuffer, onExportReady, ...sources }: ExportBarProps) {
  const { exportSettings, format, scope, mapId } = choices;
  const inputs = { ...sources, format, scope, mapId, bitDepth: exportSettings.bitDepth };
  useExportHandOver(inputs, exportSettings, onExportReady);

  const formatRecord = exportFormatById(format);
  const note = sourceRateNote(exportSettings.rate, loopBuffer?.sampleRate);
  const ready = Boolean(sources.phraseAudio);

  return (
    <div className="mt-4 border-t border-hair pt-3 font-mono text-[11px]">
      <div className="flex flex-wrap items-center gap-2">
        <Toggle options={formats} value={format} onChange={choices.setFormat} />
        <Toggle options={scopes} value={scope} onChange={choices.setScope} />
        {formatRecord.choices === 'drumMap' ? (
          <select className={listClass} title={drumMapTooltip} value={mapId} onChange={(e) => choices.setMapId(e.target.value)}>
            {offeredMaps.map((map) => (
              <option key={map.id} value={map.id}>
                {map.label}
              </option>
            ))}
          </select>
        ) : (
          <>
            <select
              className={listClass}
              title={rateTooltip}
              value={String(exportSettings.rate)}
              onChange={(e) => choices.setRate(e.target.value === 'source' ? 'source' : (Number(e.target.value) as RateSetting))}
            >
              {rateSettings.map((setting) => (
                <option key={setting} value={String(setting)}>
                  {rateLabel(setting)}
                </option>
              ))}
            </select>
            <select
              className={listClass}
              title={bitDepthTooltip}
              value={exportSettings.bitDepth}
              onChange={(e) => choices.setBitDepth(Number(e.target.value) as BitDepth)}
            >
              {bitDepthChoices.map((choice) => (
                <option key={choice.id} value={choice.id}>
                  {choice.label}
                </option>
              ))}
            </select>
            {note && (
              <span className="text-gold" title={note.tooltip}>
                {note.text}
              </span>
            )}
          </>
        )}
        <span className="flex-1" />
        <button
          type="button"
          title="Download"
          aria-label="Download"
          disabled={!ready}
          className="rounded-sharp border border-gold px-3 py-1 uppercase tracking-wider text-gold hover:bg-goldsoft disabled:opacity-40 disabled:hover:bg-transparent"
          onClick={() => downloadCurrentExport(inputs)}
        >
          ↓ Download
        </button>
        <div
          draggable={ready}
          title="Drag straight into your DAW"
          className={`select-none rounded-sharp border border-hair px-3 py-1 uppercase tracking-wider text-muted hover:border-gold/50 hover:text-gold ${ready ? 'cursor-grab active:cursor-grabbing' : ''}`}
          onDragStart={(e) => startStripDrag(e, inputs)}
        >
          ⣿ Drag to DAW
        </div>
      </div>
      <p className="mt-2 text-[10px] text-faint">{formatRecord.footnote(drumMapById(mapId)?.label ?? mapId)}</p>
    </div>
  );
}
