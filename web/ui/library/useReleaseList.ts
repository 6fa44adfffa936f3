import { useEffect, useState } from 'react';
import type { CatalogueRelease } from './catalogue';
import { fetchCatalogueApiBase, withLoadableArtwork } from './catalogueEndpoints';
import { fetchReleaseList } from './catalogueRequests';

export const listFailedText = "Couldn't reach the Orrest — check your connection.";

interface Catalogue {
  releaseList: CatalogueRelease[];
  /** The server auditions come from: the one the native proxy reads the list from. */
  apiBase: string;
}

/** Fetches the release list anew on every mount; a fetch that outlives the mount is dropped. */
export function useReleaseList(): { catalogue?: Catalogue; listError?: string } {
  const [catalogue, setCatalogue] = useState<Catalogue>();
  const [listError, setListError] = useState<string>();

  useEffect(() => {
    let mounted = true;
    Promise.all([fetchReleaseList(), fetchCatalogueApiBase()]).then(
      ([releaseList, apiBase]) => mounted && setCatalogue({ releaseList: withLoadableArtwork(releaseList, apiBase), apiBase }),
      (error: unknown) => {
        if (!mounted) return;
        console.error('orrest browse failed:', error);
        setListError(listFailedText);
      },
    );
    return () => {
      mounted = false;
    };
  }, []);

  return { catalogue, listError };
}
