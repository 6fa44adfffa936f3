import { useEffect, useRef } from 'react';
import { isPhraseSpace } from './playbackRules';

/**
 * Space anywhere in the window toggles the phrase, also while the screen is
 * hidden behind another tab. Taken in the capture phase so no other key
 * handler of the page sees it.
 */
export function useSpaceToggle(toggle: () => void): void {
  const toggleRef = useRef(toggle);
  toggleRef.current = toggle;
  useEffect(() => {
    const onSpaceKey = (event: KeyboardEvent) => {
      if (!isPhraseSpace(event)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      toggleRef.current();
    };
    window.addEventListener('keydown', onSpaceKey, true);
    return () => window.removeEventListener('keydown', onSpaceKey, true);
  }, []);
}
