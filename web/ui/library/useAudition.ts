import { useCallback, useEffect, useRef, useState } from 'react';
import type { CatalogueAsset, CatalogueId } from './catalogue';
import { isTextField } from '../shell/textField';
import { restBeforeReleasingMs } from '../shell/soundRest';
import { previewAudioUrl } from './catalogueEndpoints';

/**
 * Auditions through one audio element, created at the first and reused: at most one loop
 * sounds, looping until paused or replaced. Space with a modifier pauses and resumes it
 * (the fills screen takes the plain Space first). A pause that rests long lets go of the
 * preview, and resuming picks it up again where it stood.
 */
export function useAudition(apiBase: string) {
  const player = useRef<HTMLAudioElement>();
  const sourcedAssetId = useRef<CatalogueId>();
  const playingRef = useRef<CatalogueId>();
  const [playingAssetId, setPlayingAssetId] = useState<CatalogueId>();
  const releasing = useRef<ReturnType<typeof setTimeout>>();
  const released = useRef<{ src: string; time: number }>();

  const markPlaying = useCallback((id: CatalogueId | undefined) => {
    playingRef.current = id;
    setPlayingAssetId(id);
  }, []);

  const pause = useCallback((audio: HTMLAudioElement) => {
    audio.pause();
    clearTimeout(releasing.current);
    releasing.current = setTimeout(() => {
      released.current = { src: audio.src, time: audio.currentTime };
      audio.removeAttribute('src');
      audio.load();
    }, restBeforeReleasingMs);
  }, []);

  const play = useCallback((audio: HTMLAudioElement) => {
    clearTimeout(releasing.current);
    const kept = released.current;
    released.current = undefined;
    if (kept) {
      audio.src = kept.src;
      audio.currentTime = kept.time;
    }
    // A preview that cannot play keeps its marker until clicked again.
    audio.play().catch(() => {});
  }, []);

  const toggleAudition = useCallback(
    (asset: CatalogueAsset) => {
      const audio = (player.current ??= new Audio());
      if (playingRef.current === asset.id) {
        pause(audio);
        markPlaying(undefined);
        return;
      }
      released.current = undefined;
      audio.src = previewAudioUrl(asset, apiBase);
      audio.loop = true;
      sourcedAssetId.current = asset.id;
      play(audio);
      markPlaying(asset.id);
    },
    [apiBase, markPlaying, pause, play],
  );

  const stopAudition = useCallback(() => {
    if (player.current) pause(player.current);
    markPlaying(undefined);
  }, [markPlaying, pause]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const audio = player.current;
      if (event.code !== 'Space' || event.repeat || isTextField(event.target) || !audio || !(audio.src || released.current)) return;
      event.preventDefault();
      if (playingRef.current !== undefined) {
        pause(audio);
        markPlaying(undefined);
      } else {
        play(audio);
        markPlaying(sourcedAssetId.current);
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      clearTimeout(releasing.current);
      player.current?.pause();
    };
  }, [markPlaying, pause, play]);

  return { playingAssetId, toggleAudition, stopAudition };
}
