import { useCallback, useState } from 'react';
import type { CatalogueAsset, CatalogueRelease } from './catalogue';
import { fetchReleaseAssets } from './catalogueRequests';

export const packFailedText = "Couldn't load that pack.";

export interface OpenPack {
  release: CatalogueRelease;
  assets: CatalogueAsset[];
}

/** The release shown in detail; a failed open keeps what was shown and leaves its message. */
export function useOpenRelease() {
  const [openPack, setOpenPack] = useState<OpenPack>();
  const [loadingPack, setLoadingPack] = useState(false);
  const [packError, setPackError] = useState<string>();

  const openRelease = useCallback(async (release: CatalogueRelease) => {
    setLoadingPack(true);
    try {
      setOpenPack({ release, assets: await fetchReleaseAssets(release) });
    } catch {
      setPackError(packFailedText);
    } finally {
      setLoadingPack(false);
    }
  }, []);

  const closePack = useCallback(() => setOpenPack(undefined), []);

  return { openPack, loadingPack, packError, openRelease, closePack };
}
