import { useCallback, useEffect, useRef, useState } from 'react';
import type { LoadRequest } from '../fills/types';
import { decodeAtRate } from '../../engine/audio/decodeAtRate';
import { defaultRate } from '../../engine/audio/rates';
import { shuffleCopy } from './shuffleCopy';
import { starterLoops } from './starterLoops';

/**
 * The bundled loops in an order shuffled once per page load, so each launch
 * opens on a random one; position k always names the same loop (request id −1 − k).
 */
export function useStarterLoops(deliver: (request: LoadRequest) => void, setStatus: (text: string) => void) {
  const [shuffledStarters] = useState(() => shuffleCopy(starterLoops));
  const [starterIndex, setStarterIndex] = useState(0);

  const loadStarter = useCallback(
    async (k: number) => {
      const position = k % shuffledStarters.length;
      const { name, bpm, url } = shuffledStarters[position];
      setStarterIndex(position);
      setStatus(`loading ${name}…`);
      try {
        const response = await fetch(url);
        const audio = await decodeAtRate(await response.arrayBuffer(), defaultRate);
        deliver({ id: -1 - position, name, data: { kind: 'audio', audio }, bpm });
        setStatus(`${name} · ${bpm} BPM — or capture your own track`);
      } catch {
        setStatus("couldn't load that starter loop");
      }
    },
    [shuffledStarters, deliver, setStatus],
  );

  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void loadStarter(0);
  }, [loadStarter]);

  return { shuffledStarters, starterIndex, loadStarter };
}
