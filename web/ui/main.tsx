import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { QuorlinApp } from './shell/QuorlinApp';
import { pageFontsLoaded } from './shell/pageFonts';
import { whenShown } from './shell/whenShown';
import { askFirstStarter, type FirstStarter } from './starters/firstStarter';
import { startTheme } from './theme/startTheme';
import { startTour } from './tour/tourSeen';
import { inWorkerScope } from './workers/workerProtocol';
import './styles.css';

// Before the first render: the first frame is drawn in the stored theme, and
// the address may ask for another theme or mark the tour as seen. The mark times the
// page's start for the start-up benchmark.
function startPage(firstStarter: FirstStarter) {
  performance.mark('page-script');
  const query = new URLSearchParams(window.location.search);
  startTheme(document.documentElement, localStorage, query);
  startTour(localStorage, query);

  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <QuorlinApp firstStarter={firstStarter} />
    </StrictMode>,
  );
}

// The same script also runs as the engine's workers, which serve jobs instead. The first
// starter's bytes cross while the fonts load; a page loaded hidden (waiting for a plug-in
// window) asks for them only once it shows.
if (!inWorkerScope()) {
  const firstStarter = document.visibilityState === 'hidden' ? undefined : askFirstStarter();
  void pageFontsLoaded(document).then(() => whenShown(document, () => startPage(firstStarter ?? askFirstStarter())));
}
