export interface ToggleOption<T extends string> {
  value: T;
  label: string;
}

interface ToggleProps<T extends string> {
  options: readonly ToggleOption<T>[];
  value: T;
  onChange(value: T): void;
}

/** A row of buttons of which one is chosen. */
export function Toggle<T extends string>({ options, value, onChange }: ToggleProps<T>) {
  return (
    <div className="flex divide-x divide-hair overflow-hidden rounded-sharp border border-hair">
      {options.map((option) => {
        const chosen = option.value === value;
        return (
          <button
            key={option.value}
            type="button"
            aria-pressed={chosen}
            className={`px-2.5 py-1 uppercase tracking-wider ${chosen ? 'bg-goldsoft text-gold' : 'text-muted hover:text-text'}`}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
