import { useState } from 'react';
import { GearIcon } from './GearIcon';
import { offeredThemes, type Theme, type ThemeKey } from './themes';

interface ThemePickerProps {
  value: ThemeKey;
  onChange: (key: ThemeKey) => void;
}

/** The gear at the bottom left and its menu of themes. */
export function ThemePicker({ value, onChange }: ThemePickerProps) {
  const [open, setOpen] = useState(false);
  const choose = (key: ThemeKey) => {
    onChange(key);
    setOpen(false);
  };
  const look = open ? 'border-gold bg-goldsoft text-gold' : 'border-hair bg-panel text-muted hover:border-gold hover:text-gold';
  return (
    <>
      {open && <div className="fixed inset-0 z-40" onClick={() => setOpen(false)} />}
      <div className="fixed bottom-3 left-3 z-50">
        {open && (
          <div
            role="menu"
            aria-label="Theme"
            className="absolute bottom-10 left-0 w-44 rounded-sharp border border-hair bg-panel p-2 shadow-xl"
          >
            <div className="px-2 pb-1.5 pt-0.5 font-mono text-[9px] uppercase tracking-[0.16em] text-faint">Theme</div>
            {offeredThemes.map((theme) => (
              <ThemeRow key={theme.key} theme={theme} current={theme.key === value} onChoose={choose} />
            ))}
          </div>
        )}
        <button
          type="button"
          title="Theme"
          aria-label="Theme settings"
          aria-expanded={open}
          onClick={() => setOpen((o) => !o)}
          className={`flex h-8 w-8 items-center justify-center rounded-sharp border transition-colors ${look}`}
        >
          <GearIcon />
        </button>
      </div>
    </>
  );
}

interface ThemeRowProps {
  theme: Theme;
  current: boolean;
  onChoose: (key: ThemeKey) => void;
}

function ThemeRow({ theme, current, onChoose }: ThemeRowProps) {
  const look = current ? 'bg-goldsoft text-gold' : 'text-muted hover:bg-panel2 hover:text-text';
  return (
    <button
      type="button"
      role="menuitemradio"
      aria-checked={current}
      onClick={() => onChoose(theme.key)}
      className={`flex w-full items-center gap-2 rounded-sharp px-2 py-1.5 text-left font-mono text-[11px] transition-colors ${look}`}
    >
      <span
        className="flex h-3.5 w-3.5 shrink-0 items-center justify-center rounded-full border border-hair"
        style={{ background: theme.swatch.background }}
      >
        <span className="h-1 w-1 rounded-full" style={{ background: theme.swatch.accent }} />
      </span>
      <span>{theme.label}</span>
      {current && <span className="ml-auto text-[9px]">✓</span>}
    </button>
  );
}
