import { useCallback, useRef } from 'react';

/**
 * Counts the loads the user starts (a chosen or dropped file, a capture, a library pick), so
 * that a starter loop still on its way can tell it was overtaken and keep out of the way.
 */
export function useOwnLoads() {
  const count = useRef(0);
  const markOwnLoad = useCallback(() => {
    count.current += 1;
  }, []);
  /** Call at the start of a load; the answer says whether the user started one of their own since. */
  const overtakenLater = useCallback(() => {
    const at = count.current;
    return () => count.current !== at;
  }, []);
  return { markOwnLoad, overtakenLater };
}
