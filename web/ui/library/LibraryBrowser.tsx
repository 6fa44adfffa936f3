import type { ReactNode } from 'react';
import type { CatalogueAsset } from './catalogue';
import { catalogueApiBase } from './catalogueEndpoints';
import { ReleaseDetail } from './ReleaseDetail';
import { ReleaseGrid } from './ReleaseGrid';
import { useAudition } from './useAudition';
import { useOpenRelease } from './useOpenRelease';
import { useReleaseList } from './useReleaseList';

export interface LibraryBrowserProps {
  /** Receives the loop the user picks. */
  onExtract: (asset: CatalogueAsset) => void;
  actionLabel: string;
}

function Notice({ children }: { children: ReactNode }) {
  return <p className="py-16 text-center font-mono text-[12px] leading-4 text-faint">{children}</p>;
}

/** The loop library tab: the releases as a grid, one release's loops with auditions, and the pick. */
export function LibraryBrowser({ onExtract, actionLabel }: LibraryBrowserProps) {
  const { catalogue, listError } = useReleaseList();
  const { openPack, loadingPack, packError, openRelease, closePack } = useOpenRelease();
  const { playingAssetId, toggleAudition, stopAudition } = useAudition(catalogue?.apiBase ?? catalogueApiBase);
  const errorText = listError ?? packError;

  const pickAsset = (asset: CatalogueAsset) => {
    stopAudition();
    onExtract(asset);
  };

  return (
    <section className="mx-auto mt-4 w-full max-w-[1024px] pb-8">
      <h2 className="mb-3 font-mono text-[10px] uppercase tracking-[0.16em] text-gold">Orrest · Ostwick's subscriber library</h2>
      {errorText && <Notice>{errorText}</Notice>}
      {!errorText && !catalogue && <Notice>Opening the Orrest…</Notice>}
      {openPack ? (
        <ReleaseDetail
          pack={openPack}
          playingAssetId={playingAssetId}
          actionLabel={actionLabel}
          onBack={closePack}
          onAudition={toggleAudition}
          onPick={pickAsset}
        />
      ) : (
        catalogue && <ReleaseGrid releases={catalogue.releaseList} disabled={loadingPack} onOpen={openRelease} />
      )}
    </section>
  );
}
