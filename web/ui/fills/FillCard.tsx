import { memo, useMemo, type MouseEvent } from 'react';
import type { FillStyle } from '../../engine/types';
import { BarCanvas } from '../wave/BarCanvas';
import type { WaveSummary } from '../wave/waveSummary';
import type { BuiltFill } from './types';
import { cardWaveDrawing } from './waveDrawings';

interface FillCardProps {
  style: FillStyle;
  built: BuiltFill | undefined;
  selected: boolean;
  auditioned: boolean;
  onSelect(id: string): void;
  onAudition(fill: BuiltFill): void;
}

function MiniWave({ wave, selected }: { wave: WaveSummary; selected: boolean }) {
  const drawing = useMemo(() => cardWaveDrawing(wave, selected), [wave, selected]);
  return <BarCanvas drawing={drawing} className="mt-1.5 block h-7 w-full" />;
}

/** Memoised: a batch landing re-renders only the cards it built. */
export const FillCard = memo(function FillCard({ style, built, selected, auditioned, onSelect, onAudition }: FillCardProps) {
  const { color } = style;
  const audition = (event: MouseEvent) => {
    event.preventDefault();
    if (built) onAudition(built);
  };
  return (
    <button
      type="button"
      disabled={!built}
      title={`${style.label} — ${style.blurb}\n\nClick to load it into the phrase · double-click to hear just the fill`}
      aria-pressed={selected}
      className={`relative min-w-0 overflow-hidden rounded-sharp border border-hair bg-panel2 py-2 pl-3 pr-2 text-left font-mono disabled:opacity-40 ${auditioned ? 'animate-pulse' : ''}`}
      style={
        selected
          ? {
              borderColor: color,
              background: `linear-gradient(135deg, ${color}24, ${color}0a)`,
              boxShadow: `0 0 0 1px ${color}66, 0 0 18px ${color}33`,
            }
          : undefined
      }
      onClick={() => onSelect(style.id)}
      onDoubleClick={audition}
      data-fill-id={style.id}
    >
      <span className="absolute inset-y-0 left-0 w-[3px]" style={{ background: color, opacity: selected ? 1 : 0.55 }} />
      <span className="flex items-center justify-between gap-2">
        <span
          className={`truncate text-[11px] uppercase tracking-wide ${selected ? '' : 'text-text'}`}
          style={selected ? { color } : undefined}
        >
          {style.label}
        </span>
        <span className="shrink-0 rounded-sharp px-1 text-[9px]" style={{ color, background: `${color}1f` }}>
          {style.beats === 4 ? 'bar' : `${style.beats}♩`}
        </span>
      </span>
      {built ? <MiniWave wave={built.fillWave} selected={selected} /> : <span className="mt-1.5 block h-7" />}
      <span className="mt-1 line-clamp-2 text-[9px] leading-snug text-faint">{style.blurb}</span>
    </button>
  );
});
