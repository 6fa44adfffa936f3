import { useCallback, useEffect, useState } from 'react';
import { FillsPanel } from '../fills/FillsPanel';
import { LibraryBrowser } from '../library/LibraryBrowser';
import type { FirstStarter } from '../starters/firstStarter';
import { useStarterLoops } from '../starters/useStarterLoops';
import { applyTheme } from '../theme/applyTheme';
import { ThemePicker } from '../theme/ThemePicker';
import { storedTheme } from '../theme/themes';
import { TourButton } from '../tour/TourButton';
import { TourDialog } from '../tour/TourDialog';
import { tourSteps } from '../tour/tourSteps';
import { useTour } from '../tour/useTour';
import { useEngineWorkers } from '../workers/useEngineWorkers';
import { HeaderBar } from './HeaderBar';
import type { LoadRequest } from '../fills/types';
import type { CatalogueAsset } from '../library/catalogue';
import { relayExport } from './relayExport';
import { ScreenBoundary } from './ScreenBoundary';
import { screenFailedTexts } from './shellTexts';
import type { TabKey } from './tabs';
import { useCaptureState } from './useCaptureState';
import { useFinishedCapture } from './useFinishedCapture';
import { useLibraryPick } from './useLibraryPick';
import { useOwnLoads } from './useOwnLoads';
import { useWarmDecoder } from './useWarmDecoder';

interface QuorlinAppProps {
  /** The first starter, asked for before the first render. */
  firstStarter?: FirstStarter;
}

/** The page's frame: header, tabs, the loaders that feed the fills screen, theme and tour. */
export function QuorlinApp({ firstStarter }: QuorlinAppProps = {}) {
  const [themeKey, setThemeKey] = useState(() => storedTheme(localStorage));
  useEffect(() => applyTheme(themeKey), [themeKey]);

  const captureState = useCaptureState();
  const [loadRequest, setLoadRequest] = useState<LoadRequest | null>(null);
  const [statusText, setStatusText] = useState('loading a starter loop…');
  const [activeTab, setActiveTab] = useState<TabKey>('fills');

  // One set of engine workers for the fills screen and the capture road, so a capture's analysis finds them warm.
  const workers = useEngineWorkers();
  const { markOwnLoad, overtakenLater } = useOwnLoads();
  const { shuffledStarters, starterIndex, loadStarter } = useStarterLoops(setLoadRequest, setStatusText, overtakenLater, firstStarter);
  useWarmDecoder(captureState.capturing);
  useFinishedCapture(captureState, setLoadRequest, setStatusText, markOwnLoad, workers);
  const showFills = useCallback(() => setActiveTab('fills'), []);
  const loadLibraryAsset = useLibraryPick(setLoadRequest, setStatusText, showFills);
  const pickLibraryAsset = useCallback(
    (asset: CatalogueAsset) => {
      markOwnLoad();
      return loadLibraryAsset(asset);
    },
    [markOwnLoad, loadLibraryAsset],
  );
  const tour = useTour();

  // The bottom margin leaves room to scroll the last content clear of the fixed theme and tour buttons.
  return (
    <div className="min-h-screen bg-bg px-4 pb-16 text-text">
      <ScreenBoundary failedText={screenFailedTexts.header}>
        <HeaderBar
          themeKey={themeKey}
          activeTab={activeTab}
          onTab={setActiveTab}
          captureState={captureState}
          starters={shuffledStarters}
          starterIndex={starterIndex}
          onStarter={(k) => void loadStarter(k)}
          statusText={statusText}
        />
      </ScreenBoundary>
      {activeTab === 'orrest' && (
        <section aria-label="Orrest Library" className="mx-auto mt-3 max-w-[1024px]">
          <ScreenBoundary failedText={screenFailedTexts.library}>
            <LibraryBrowser onExtract={pickLibraryAsset} actionLabel="Fill this loop" />
          </ScreenBoundary>
        </section>
      )}
      <section aria-label="Fills" className={`mx-auto mt-3 max-w-[1024px] ${activeTab === 'fills' ? '' : 'hidden'}`}>
        <ScreenBoundary failedText={screenFailedTexts.fills} resetKey={loadRequest}>
          <FillsPanel loadRequest={loadRequest} onExportReady={relayExport} onOwnLoad={markOwnLoad} workers={workers} />
        </ScreenBoundary>
      </section>
      <ThemePicker value={themeKey} onChange={setThemeKey} />
      <TourButton onClick={tour.openTour} />
      {tour.open && <TourDialog steps={tourSteps} onClose={tour.closeTour} />}
    </div>
  );
}
