import type { StarterLoop } from './starterLoops';

interface StarterChoiceProps {
  starters: readonly StarterLoop[];
  index: number;
  onChoose: (position: number) => void;
}

export function StarterChoice({ starters, index, onChoose }: StarterChoiceProps) {
  return (
    <label className="flex shrink-0 items-center gap-1.5 font-mono text-[10px] uppercase tracking-[0.05em] text-faint">
      Try
      <select
        value={index}
        title="Bundled starter loops — a different one opens every launch"
        onChange={(event) => onChoose(Number(event.target.value))}
        className="rounded-sharp border border-hair bg-panel2 px-2 py-1 font-mono text-[11px] normal-case tracking-normal text-muted"
      >
        {starters.map((loop, position) => (
          <option key={position} value={position}>
            {`${loop.name} · ${loop.bpm}`}
          </option>
        ))}
      </select>
    </label>
  );
}
