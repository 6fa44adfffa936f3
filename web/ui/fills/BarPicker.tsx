interface BarPickerProps {
  barCount: number;
  barUsed: number;
  onPick(barIndex: number): void;
  onPrevious(): void;
  onNext(): void;
}

const arrow = 'px-1 disabled:opacity-30 enabled:hover:text-text';

/** Which bar of a longer loop the fills are built on. */
export function BarPicker({ barCount, barUsed, onPick, onPrevious, onNext }: BarPickerProps) {
  return (
    <span className="flex items-center gap-1 text-gold">
      <span>·</span>
      <button type="button" className={arrow} title="Previous bar" aria-label="Previous bar" disabled={barUsed === 0} onClick={onPrevious}>
        ‹
      </button>
      <select
        className="rounded-sharp border border-hair bg-panel2 px-1 text-gold"
        value={barUsed}
        title={`This loop is ${barCount} bars and Quorlin works on one. Pick which — bar one isn't always the interesting one.`}
        onChange={(event) => onPick(Number(event.target.value))}
      >
        {Array.from({ length: barCount }, (_, k) => (
          <option key={k} value={k}>
            {`bar ${k + 1}`}
          </option>
        ))}
      </select>
      <button type="button" className={arrow} title="Next bar" aria-label="Next bar" disabled={barUsed === barCount - 1} onClick={onNext}>
        ›
      </button>
      <span>of {barCount}</span>
    </span>
  );
}
