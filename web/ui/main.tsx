import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { QuorlinApp } from './shell/QuorlinApp';
import { startTheme } from './theme/startTheme';
import { startTour } from './tour/tourSeen';
import { inWorkerScope } from './workers/workerProtocol';
import './styles.css';

// Before the first render: the first frame is drawn in the stored theme, and
// the address may ask for another theme or mark the tour as seen. The marks time the
// page's start for the start-up benchmark.
function startPage() {
  performance.mark('page-script');
  const query = new URLSearchParams(window.location.search);
  startTheme(document.documentElement, localStorage, query);
  startTour(localStorage, query);

  // Rendered at once rather than in a later task, so the first frame the view paints holds the page.
  const root = createRoot(document.getElementById('root')!);
  flushSync(() =>
    root.render(
      <StrictMode>
        <QuorlinApp />
      </StrictMode>,
    ),
  );
  performance.mark('page-rendered');
}

// The same script also runs as the engine's workers, which serve jobs instead.
if (!inWorkerScope()) startPage();
