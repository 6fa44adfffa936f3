import { useCallback, useEffect, useRef, useState } from 'react';
import type { CatalogueAsset, CatalogueId } from './catalogue';
import { isTextField } from '../shell/textField';
import { previewAudioUrl } from './catalogueEndpoints';

/**
 * Auditions through one audio element, created at the first and reused: at most one loop
 * sounds, looping until paused or replaced. Space with a modifier pauses and resumes it
 * (the fills screen takes the plain Space first).
 */
export function useAudition(apiBase: string) {
  const player = useRef<HTMLAudioElement>();
  const sourcedAssetId = useRef<CatalogueId>();
  const playingRef = useRef<CatalogueId>();
  const [playingAssetId, setPlayingAssetId] = useState<CatalogueId>();

  const markPlaying = useCallback((id: CatalogueId | undefined) => {
    playingRef.current = id;
    setPlayingAssetId(id);
  }, []);

  const toggleAudition = useCallback(
    (asset: CatalogueAsset) => {
      const audio = (player.current ??= new Audio());
      if (playingRef.current === asset.id) {
        audio.pause();
        markPlaying(undefined);
        return;
      }
      audio.src = previewAudioUrl(asset, apiBase);
      audio.loop = true;
      sourcedAssetId.current = asset.id;
      // A preview that cannot play keeps its marker until clicked again.
      audio.play().catch(() => {});
      markPlaying(asset.id);
    },
    [apiBase, markPlaying],
  );

  const stopAudition = useCallback(() => {
    player.current?.pause();
    markPlaying(undefined);
  }, [markPlaying]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const audio = player.current;
      if (event.code !== 'Space' || event.repeat || isTextField(event.target) || !audio?.src) return;
      event.preventDefault();
      if (playingRef.current !== undefined) {
        audio.pause();
        markPlaying(undefined);
      } else {
        audio.play().catch(() => {});
        markPlaying(sourcedAssetId.current);
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      player.current?.pause();
    };
  }, [markPlaying]);

  return { playingAssetId, toggleAudition, stopAudition };
}
