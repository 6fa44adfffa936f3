import { memo, useCallback, useMemo, useRef, useState } from 'react';
import { FillCatalog } from '../../engine/fills/catalog';
import { pickDefaultFill } from '../../engine/fills/pages';
import { BarPicker } from './BarPicker';
import { DropOverlay } from './DropOverlay';
import { ExportBar } from './export/ExportBar';
import { useExportChoices } from './export/useExportChoices';
import type { ExportReady } from './export/useExportHandOver';
import { FileChooser } from './FileChooser';
import { fillPhrase } from './fillPhrase';
import { FillsSection } from './FillsSection';
import { fillsFallbackTempo, loadErrors } from './loopState';
import { PanelHeader } from './PanelHeader';
import { PhraseStrip } from './PhraseStrip';
import { PlayButton } from './PlayButton';
import { selectedOfRun } from './selection';
import type { AudioFileInput, LoadRequest } from './types';
import { useBar } from './useBar';
import { useFileDrop } from './useFileDrop';
import { useNativeFileDrop } from './useNativeFileDrop';
import { useFillBuild } from './useFillBuild';
import { useLoop } from './useLoop';
import { usePhrasePlayback } from './usePhrasePlayback';
import { useSpaceToggle } from './useSpaceToggle';
import type { EngineWorkers } from '../workers/engineWorkers';
import { useEngine } from '../workers/useEngine';

export interface FillsPanelProps {
  loadRequest: LoadRequest | null;
  onExportReady: ExportReady;
  /** Told when the user starts loading a file of their own, so that no older load replaces it. */
  onOwnLoad?: () => void;
  /** The page's engine workers, shared with the shell; without them the screen starts its own. */
  workers?: EngineWorkers;
}

/**
 * The fills screen: bring a loop, pick a bar, hear and export the fills built from it.
 * Memoised: the shell redraws on every capture-state event while a capture runs, and
 * the screen has no part in those.
 */
export const FillsPanel = memo(function FillsPanel({ loadRequest, onExportReady, onOwnLoad, workers }: FillsPanelProps) {
  const choices = useExportChoices();
  const [selectedFillId, setSelectedFillId] = useState(() => pickDefaultFill());
  const [page, setPage] = useState(1);

  const engine = useEngine(workers);
  const loop = useLoop(loadRequest, choices.exportSettings.rate, engine);
  const loopBuffer = loop.loop?.loopBuffer ?? null;
  const tempo = loop.loop?.tempo ?? fillsFallbackTempo;
  const showBuildError = () => loop.showError(loadErrors.build);
  const bar = useBar(loopBuffer, tempo, showBuildError, engine);
  const { run, building } = useFillBuild(bar.barAudio, bar.barAnalysis, selectedFillId, showBuildError, loop.loop?.loopName ?? null, engine);
  const builtFills = run.fills;

  const selectedStyle = FillCatalog.find((style) => style.id === selectedFillId) ?? FillCatalog[0];
  const selectedBuilt = selectedOfRun(run, selectedFillId);
  const selectedPhrase = selectedBuilt?.phrase ?? null;
  const phrase = useMemo(
    () => (run.barAudio && selectedBuilt ? fillPhrase(run.barAudio, selectedBuilt) : null),
    [run.barAudio, selectedBuilt],
  );
  const phraseAudio = phrase?.audio ?? null;
  const phraseWave = phrase?.wave ?? null;

  const playback = usePhrasePlayback({ phraseAudio, selectedPhrase, selectedFillId, loopBuffer });
  useSpaceToggle(playback.togglePhrase);

  const ownLoadRef = useRef(onOwnLoad);
  ownLoadRef.current = onOwnLoad;
  const { loadAudioFile: loadFile } = loop;
  const loadOwnFile = useCallback(
    (file: AudioFileInput) => {
      ownLoadRef.current?.();
      return loadFile(file);
    },
    [loadFile],
  );
  const loadAudioFile = (file: AudioFileInput) => void loadOwnFile(file);
  const drop = useFileDrop(loadAudioFile, loop.showError);
  const nativeDragOver = useNativeFileDrop(loadOwnFile, loop.showError);
  const dropHighlight = drop.dropHighlight || nativeDragOver;

  return (
    <div
      className={`relative rounded-sharp2 border bg-panel p-5 font-mono ${dropHighlight ? 'border-dashed border-gold' : 'border-hair'}`}
      {...drop.handlers}
      data-testid="fills-panel"
      data-built-for={run.loopName ?? undefined}
    >
      {dropHighlight && <DropOverlay />}
      <PanelHeader
        loopName={loop.loop?.loopName ?? null}
        tempo={tempo}
        tempoEstimated={loop.loop?.tempoEstimated ?? false}
        selectedPhrase={selectedPhrase}
        barPicker={
          bar.barCount > 1 && (
            <BarPicker barCount={bar.barCount} barUsed={bar.barUsed} onPick={bar.pickBar} onPrevious={bar.previous} onNext={bar.next} />
          )
        }
        fileChooser={<FileChooser onFile={loadAudioFile} onRefuse={loop.showError} />}
      />
      <p className="mt-3 font-mono text-[11px] text-muted">
        <span className="text-gold">Drag &amp; drop</span> your own loop anywhere on this panel — wav, aiff, mp3, m4a, flac. It renders at full
        quality.
      </p>
      {loop.errorText && (
        <div className="mt-3 rounded-sharp border border-hair bg-panel2 px-3 py-2 font-mono text-[11px] text-muted" role="alert">
          {loop.errorText}
        </div>
      )}
      <section className="mt-5">
        <div className="mb-2 flex items-end justify-between gap-4">
          <h2 className="font-mono text-[11px] uppercase tracking-wider text-text">The phrase — one bar, then the answer</h2>
          <div className="flex flex-col items-end gap-1">
            <PlayButton playing={playback.playing} disabled={!phraseAudio && !playback.playing} onToggle={playback.togglePhrase} />
            <span className="font-mono text-[9px] text-faint">or hit spacebar</span>
          </div>
        </div>
        <PhraseStrip
          style={selectedStyle}
          phrase={selectedPhrase}
          wave={phraseWave}
          loading={loop.loading}
          building={building || bar.analysing}
          playing={playback.playing}
          playhead={playback.playhead}
          position={playback.position}
          onSeek={playback.seekPhrase}
        />
      </section>
      <FillsSection
        page={page}
        onPage={setPage}
        selectedStyle={selectedStyle}
        builtFills={builtFills}
        playing={playback.playing}
        auditionFillId={playback.auditionFillId}
        onSelect={setSelectedFillId}
        onAudition={playback.auditionFill}
      />
      <ExportBar
        choices={choices}
        loopBuffer={loopBuffer}
        onExportReady={onExportReady}
        selectedBuilt={selectedBuilt}
        phraseAudio={phraseAudio}
        barAnalysis={run.barAnalysis}
        loopName={run.loopName}
        selectedStyle={selectedStyle}
      />
    </div>
  );
});
