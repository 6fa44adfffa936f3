export const tourStorageKey = 'orrest.quorlin.tour';

/** Any non-empty stored text counts as seen; the page itself only writes "1". */
export function tourSeen(storage: Storage): boolean {
  return Boolean(storage.getItem(tourStorageKey));
}

export function markTourSeen(storage: Storage): void {
  storage.setItem(tourStorageKey, '1');
}

/** Runs before the first render: "tour=0" in the address skips the tour, as after a first run. */
export function startTour(storage: Storage, query: URLSearchParams): void {
  if (query.get('tour') === '0') markTourSeen(storage);
}
