import { useEffect, useRef } from 'react';
import { defaultRate } from '../../engine/audio/rates';
import { warmDecoder } from '../../engine/audio/warmDecoder';

/** Warms the engine's decoder while the page's first capture runs, so that its decode after Stop finds it ready. */
export function useWarmDecoder(capturing: boolean) {
  const warmed = useRef(false);
  useEffect(() => {
    if (!capturing || warmed.current) return;
    warmed.current = true;
    warmDecoder(defaultRate).catch((error: unknown) => console.warn('decoder warm-up failed:', error));
  }, [capturing]);
}
