// Pure rules of the phrase playback and the Space key.
import { isTextField } from '../shell/textField';

/** A click on the strip: never at the very end, so the loop does not start on its own seam. */
export function seekPosition(fraction: number, totalSec: number): number {
  return Math.min(0.999, Math.max(0, fraction)) * totalSec;
}

interface KeyLike {
  code: string;
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  target: EventTarget | null;
}

/** Space toggles the phrase unless a field or list owns it, or a modifier other than shift is held. */
export function isPhraseSpace(event: KeyLike): boolean {
  const isSpace = event.code === 'Space' || event.key === ' ' || event.key === 'Spacebar';
  if (!isSpace || event.metaKey || event.ctrlKey || event.altKey) return false;
  const target = event.target as HTMLElement | null;
  if (!target || typeof target.tagName !== 'string') return true;
  return !isTextField(target) && !target.isContentEditable;
}
