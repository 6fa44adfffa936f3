const teeth = 8;
const outer = 9.5;
const inner = 7.2;

/** Outline of a cog with flat-topped teeth, centred in a 24-unit box. */
function cogOutline(): string {
  const points: string[] = [];
  const step = (2 * Math.PI) / teeth;
  const at = (r: number, a: number) => `${(12 + r * Math.cos(a)).toFixed(2)} ${(12 + r * Math.sin(a)).toFixed(2)}`;
  for (let i = 0; i < teeth; i++) {
    const a = i * step;
    points.push(at(inner, a - step * 0.32), at(outer, a - step * 0.18), at(outer, a + step * 0.18), at(inner, a + step * 0.32));
  }
  return `M${points.join(' L')} Z`;
}

const cog = cogOutline();

export function GearIcon() {
  return (
    <svg
      viewBox="0 0 24 24"
      width="16"
      height="16"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.6"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      <path d={cog} />
      <circle cx="12" cy="12" r="3" />
    </svg>
  );
}
