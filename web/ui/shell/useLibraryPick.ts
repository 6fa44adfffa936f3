import { useCallback, useRef } from 'react';
import type { LoadRequest } from '../fills/types';
import type { CatalogueAsset } from '../library/catalogue';
import { previewAudioPath } from '../library/catalogueEndpoints';

const firstPickId = 1_000_000;

/**
 * Turns a library pick into a loop: the fills tab shows at once, the preview
 * audio comes through the catalogue proxy and the fills screen decodes it.
 */
export function useLibraryPick(deliver: (request: LoadRequest) => void, setStatus: (text: string) => void, showFills: () => void) {
  const libraryPickCount = useRef(0);
  return useCallback(
    async (asset: CatalogueAsset) => {
      showFills();
      setStatus('loading that loop…');
      try {
        const response = await fetch(previewAudioPath(asset));
        const bytes = await response.arrayBuffer();
        libraryPickCount.current += 1;
        const name = asset.title ?? asset.filename;
        deliver({ id: firstPickId + libraryPickCount.current, name, data: { kind: 'bytes', bytes }, bpm: asset.bpm });
        setStatus(`${name} — from the Orrest`);
      } catch (error) {
        console.error('orrest load failed:', error);
        setStatus("couldn't load that loop");
      }
    },
    [deliver, setStatus, showFills],
  );
}
