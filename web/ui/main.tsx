import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { QuorlinApp } from './shell/QuorlinApp';
import { pageFontsLoaded } from './shell/pageFonts';
import { whenShown } from './shell/whenShown';
import { startTheme } from './theme/startTheme';
import { startTour } from './tour/tourSeen';
import { inWorkerScope } from './workers/workerProtocol';
import './styles.css';

// Before the first render: the first frame is drawn in the stored theme, and
// the address may ask for another theme or mark the tour as seen. The mark times the
// page's start for the start-up benchmark.
function startPage() {
  performance.mark('page-script');
  const query = new URLSearchParams(window.location.search);
  startTheme(document.documentElement, localStorage, query);
  startTour(localStorage, query);

  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <QuorlinApp />
    </StrictMode>,
  );
}

// The same script also runs as the engine's workers, which serve jobs instead.
if (!inWorkerScope()) void pageFontsLoaded(document).then(() => whenShown(document, startPage));
