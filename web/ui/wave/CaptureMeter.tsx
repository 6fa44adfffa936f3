import { gold } from './toneColour';

const red = '#F0574A';
const width = 600;
const height = 36;

/** The live strip shown while a capture runs: newest bars red, a blinking dot riding after them. */
export function CaptureMeter({ peaks }: { peaks: readonly number[] }) {
  const count = Math.max(1, peaks.length);
  const pitch = width / Math.max(120, count);
  const mid = height / 2;
  return (
    <div className="rounded-sharp border border-red-500/30 bg-bg/60 px-2 py-1">
      <svg viewBox={`0 0 ${width} ${height}`} preserveAspectRatio="none" width="100%" height={height} className="block">
        <line x1={0} y1={mid} x2={width} y2={mid} stroke="rgba(237,230,218,.08)" strokeWidth={1} />
        {peaks.map((p, i) => {
          const h = Math.max(1.5, p * 30);
          const newest = i >= count - 2;
          return (
            <rect
              key={i}
              x={i * pitch}
              y={(height - h) / 2}
              width={Math.max(1, pitch - 0.6)}
              height={h}
              fill={newest ? red : gold}
              opacity={newest ? 0.95 : 0.4 + 0.5 * p}
            />
          );
        })}
        <circle cx={Math.min(596, count * pitch + 3)} cy={mid} r={2.5} fill={red}>
          <animate attributeName="opacity" values="1;0.2;1" dur="1s" repeatCount="indefinite" />
        </circle>
      </svg>
    </div>
  );
}
