import { memo, useEffect, useMemo, useState, type MouseEvent } from 'react';
import { FillCatalog } from '../../engine/fills/catalog';
import type { FillStyle, Phrase, Voice } from '../../engine/types';
import { toneColour } from '../wave/toneColour';
import { BarCanvas } from '../wave/BarCanvas';
import type { WaveSummary } from '../wave/waveSummary';
import { phraseWaveDrawing } from './waveDrawings';

export const phraseBins = 560;

const voiceColours: Record<Voice, string> = { low: toneColour(0.12), mid: toneColour(0.5), high: toneColour(0.88) };

interface PhraseStripProps {
  style: FillStyle;
  phrase: Phrase | null;
  wave: WaveSummary | null;
  loading: boolean;
  building: boolean;
  playing: boolean;
  playhead: number;
  position(): number;
  onSeek(fraction: number): void;
}

/** Where the fill begins along the phrase, as a fraction of its length. */
export function fillStartFraction(phrase: Phrase): number {
  return ((phrase.repeats - 1) * phrase.unitSec + phrase.fillStart) / phrase.totalSec;
}

const Waveform = memo(function Waveform({ wave, fillFrom }: { wave: WaveSummary; fillFrom: number }) {
  const drawing = useMemo(() => phraseWaveDrawing(wave, phraseBins, fillFrom), [wave, fillFrom]);
  return <BarCanvas drawing={drawing} className="absolute inset-0 h-full w-full" />;
});

/** The playhead redraws itself every frame while playing; the rest of the strip stays put. */
function Playhead({
  playing,
  playhead,
  totalSec,
  position,
}: {
  playing: boolean;
  playhead: number;
  totalSec: number | null;
  position(): number;
}) {
  const [sec, setSec] = useState(playhead);
  useEffect(() => {
    setSec(playhead);
    if (!playing) return;
    let frame = requestAnimationFrame(function tick() {
      setSec(position());
      frame = requestAnimationFrame(tick);
    });
    return () => cancelAnimationFrame(frame);
  }, [playing, playhead, position]);
  const fraction = totalSec ? sec / totalSec : 0;
  return (
    <div
      className="pointer-events-none absolute inset-y-0 w-px bg-gold"
      style={{ left: `${fraction * 100}%`, boxShadow: '0 0 8px rgba(216, 164, 58, 0.9)' }}
      data-testid="playhead"
    />
  );
}

export function PhraseStrip({ style, phrase, wave, loading, building, playing, playhead, position, onSeek }: PhraseStripProps) {
  const fillFrom = phrase ? fillStartFraction(phrase) : 1;
  const seek = (event: MouseEvent<HTMLDivElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    onSeek((event.clientX - box.left) / box.width);
  };
  const placeholder = loading ? 'Loading the loop…' : building ? `Building ${FillCatalog.length} fills…` : '…';
  return (
    <div
      className="relative h-32 w-full cursor-pointer overflow-hidden rounded-sharp border border-hair bg-panel2"
      onClick={seek}
      data-testid="phrase-strip"
    >
      <div className="absolute inset-y-0 left-1/2 w-px bg-hair" />
      <span className="absolute left-2 top-1.5 font-mono text-[9px] uppercase tracking-wider text-faint">Bar 1</span>
      <span className="absolute left-[calc(50%+0.5rem)] top-1.5 font-mono text-[9px] uppercase tracking-wider" style={{ color: style.color }}>
        ★ Bar {phrase?.repeats ?? 2} — fill
      </span>
      {phrase && (
        <div
          className="absolute inset-y-0 right-0"
          style={{
            left: `${fillFrom * 100}%`,
            borderLeft: `2px solid ${style.color}`,
            background: `linear-gradient(to right, ${style.color}26, ${style.color}0d)`,
          }}
          data-testid="fill-region"
        />
      )}
      {wave ? (
        <Waveform wave={wave} fillFrom={fillFrom} />
      ) : (
        <div className="absolute inset-0 flex items-center justify-center font-mono text-[11px] text-muted">{placeholder}</div>
      )}
      {phrase?.hits.map((hit, i) => (
        <div
          key={i}
          className="pointer-events-none absolute bottom-0 w-0.5 rounded-t-sm"
          style={{
            left: `${(((phrase.repeats - 1) * phrase.unitSec + phrase.fillStart + hit.at) / phrase.totalSec) * 100}%`,
            height: `${18 + hit.gain * 46}%`,
            background: voiceColours[hit.voice],
            opacity: 0.9,
          }}
          data-testid="hit-marker"
        />
      ))}
      <Playhead playing={playing} playhead={playhead} totalSec={phrase?.totalSec ?? null} position={position} />
    </div>
  );
}
