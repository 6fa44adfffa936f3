import { useCallback, useState } from 'react';
import { markTourSeen, tourSeen } from './tourSeen';

/** Whether the tour shows: open on the first start, again on request, remembered once closed. */
export function useTour() {
  const [open, setOpen] = useState(() => !tourSeen(localStorage));
  const openTour = useCallback(() => setOpen(true), []);
  const closeTour = useCallback(() => {
    markTourSeen(localStorage);
    setOpen(false);
  }, []);
  return { open, openTour, closeTour };
}
