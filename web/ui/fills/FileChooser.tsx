import type { ChangeEvent } from 'react';
import { pickerAccept, pickerOutcome } from './dropRules';

interface FileChooserProps {
  onFile(file: File): void;
  onRefuse(text: string): void;
}

export function FileChooser({ onFile, onRefuse }: FileChooserProps) {
  const choose = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.target;
    const file = input.files?.[0];
    if (file) {
      const outcome = pickerOutcome(file);
      if ('load' in outcome) onFile(outcome.load);
      else onRefuse(outcome.refuse);
    }
    // Cleared so that choosing the same file again loads it again.
    input.value = '';
  };
  return (
    <label
      className="shrink-0 cursor-pointer rounded-sharp border border-gold px-3 py-1.5 font-mono text-[11px] uppercase tracking-wider text-gold hover:bg-goldsoft"
      title="Or just drag an audio file anywhere onto this panel"
    >
      ↥ Drop or choose a file
      <input type="file" className="hidden" accept={pickerAccept} onChange={choose} />
    </label>
  );
}
