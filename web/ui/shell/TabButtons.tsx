import { tabs, type TabKey } from './tabs';

interface TabButtonsProps {
  active: TabKey;
  onSelect: (key: TabKey) => void;
}

export function TabButtons({ active, onSelect }: TabButtonsProps) {
  return (
    <div className="flex overflow-hidden rounded-sharp border border-hair font-mono text-[10px]">
      {tabs.map(({ key, label }, i) => (
        <button
          key={key}
          type="button"
          aria-pressed={key === active}
          onClick={() => onSelect(key)}
          className={`px-3 py-1.5 uppercase tracking-[0.1em] transition-colors ${i > 0 ? 'border-l border-hair' : ''} ${
            key === active ? 'bg-goldsoft text-gold' : 'text-muted hover:bg-panel hover:text-text'
          }`}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
