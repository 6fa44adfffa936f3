/**
 * Runs start now, or, for a page loaded while hidden (the plug-in's page that waits for
 * its window), once the page first shows. The web engine keeps a page's copy of its local
 * storage from the first read on, so another window's later changes (theme, tour) would
 * not reach a page that read it while waiting.
 */
export function whenShown(doc: Document, start: () => void): void {
  if (doc.visibilityState !== 'hidden') {
    start();
    return;
  }
  const shown = () => {
    if (doc.visibilityState === 'hidden') return;
    doc.removeEventListener('visibilitychange', shown);
    start();
  };
  doc.addEventListener('visibilitychange', shown);
}
