import type { ReactNode } from 'react';
import type { Phrase } from '../../engine/types';

interface PanelHeaderProps {
  loopName: string | null;
  tempo: number;
  tempoEstimated: boolean;
  selectedPhrase: Phrase | null;
  barPicker: ReactNode;
  fileChooser: ReactNode;
}

export function PanelHeader({ loopName, tempo, tempoEstimated, selectedPhrase, barPicker, fileChooser }: PanelHeaderProps) {
  return (
    <header className="flex items-start justify-between gap-4">
      <div className="min-w-0">
        <div className="flex items-baseline gap-3">
          <h1 className="font-display text-3xl uppercase text-gold sm:text-4xl">Quorlin</h1>
          <span className="font-body text-sm font-bold text-text">Drop a bar, get the answer.</span>
        </div>
        <div className="mt-1 truncate font-display text-lg uppercase text-text" data-testid="loop-name">
          {loopName ?? 'Loading a loop…'}
        </div>
        <div className="mt-1 flex flex-wrap items-center gap-x-2 font-mono text-[11px] text-faint" data-testid="loop-info">
          {loopName !== null && <span>your file</span>}
          <span>
            {Math.round(tempo)} BPM{tempoEstimated && ' (est.)'}
          </span>
          {selectedPhrase && <span>· {selectedPhrase.bars * selectedPhrase.repeats} bars total</span>}
          {barPicker}
        </div>
      </div>
      {fileChooser}
    </header>
  );
}
