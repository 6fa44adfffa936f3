import { useCallback, useRef } from 'react';
import type { LoadRequest } from '../fills/types';

/** What the shell reads of a catalogue item picked in the library. */
export interface LibraryPick {
  id: number | string;
  title?: string;
  filename: string;
  bpm?: number;
}

const firstPickId = 1_000_000;

/**
 * Turns a library pick into a loop: the fills tab shows at once, the preview
 * audio comes through the catalogue proxy and the fills screen decodes it.
 */
export function useLibraryPick(deliver: (request: LoadRequest) => void, setStatus: (text: string) => void, showFills: () => void) {
  const libraryPickCount = useRef(0);
  return useCallback(
    async (asset: LibraryPick) => {
      showFills();
      setStatus('loading that loop…');
      try {
        // The id comes from the catalogue server: keep it inside its own path segment.
        const response = await fetch(`orrestapi/assets/${encodeURIComponent(String(asset.id))}/preview-audio`);
        const bytes = await response.arrayBuffer();
        libraryPickCount.current += 1;
        const name = asset.title ?? asset.filename;
        const bpm = asset.bpm !== undefined && asset.bpm > 0 ? asset.bpm : undefined;
        deliver({ id: firstPickId + libraryPickCount.current, name, data: { kind: 'bytes', bytes }, bpm });
        setStatus(`${name} — from the Orrest`);
      } catch (error) {
        console.error('orrest load failed:', error);
        setStatus("couldn't load that loop");
      }
    },
    [deliver, setStatus, showFills],
  );
}
