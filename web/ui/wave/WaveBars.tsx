import { downsampleMax, downsampleMean } from './downsample';
import { brightest, gold, toneColour } from './toneColour';

interface WaveBarsProps {
  peaks: readonly number[];
  tone?: readonly number[] | null;
  bars: number;
  height: number;
}

/** Thin bars centred on the middle line, stretched over the row's width. */
export function WaveBars({ peaks, tone, bars, height }: WaveBarsProps) {
  const levels = downsampleMax(peaks, bars);
  const tones = tone && tone.length > 0 ? downsampleMean(tone, levels.length) : null;
  const fill = (i: number) => (tones ? (i < tones.length ? toneColour(tones[i]) : brightest) : gold);
  return (
    <svg viewBox={`0 0 ${3 * levels.length} ${height}`} preserveAspectRatio="none" width="100%" height={height}>
      {levels.map((p, i) => {
        const h = Math.max(1, p * height);
        return <rect key={i} x={3 * i} y={(height - h) / 2} width={2} height={h} fill={fill(i)} />;
      })}
    </svg>
  );
}
