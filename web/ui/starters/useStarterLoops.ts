import { useCallback, useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import type { LoadRequest } from '../fills/types';
import { decodeAtRate } from '../../engine/audio/decodeAtRate';
import { defaultRate } from '../../engine/audio/rates';
import { starterBytes, type FirstStarter } from './firstStarter';
import { shuffleCopy } from './shuffleCopy';
import { markStarterStep } from './starterMarks';
import { starterLoops } from './starterLoops';

/** The status line once a starter has stepped aside for the user's own loop. */
const overtakenStatus = 'your own loop';

/**
 * The bundled loops in an order shuffled once per page load, so each launch
 * opens on a random one; position k always names the same loop (request id −1 − k).
 * A starter whose load began before the user's latest load of their own is dropped when it arrives.
 * Given the page's first starter, its order is this one and its bytes, already on their way, serve the first load.
 */
export function useStarterLoops(
  deliver: (request: LoadRequest) => void,
  setStatus: Dispatch<SetStateAction<string>>,
  overtakenLater: () => () => boolean,
  first?: FirstStarter,
) {
  const [shuffledStarters] = useState(() => first?.order ?? shuffleCopy(starterLoops));
  const firstBytes = useRef(first?.bytes);
  const [starterIndex, setStarterIndex] = useState(0);

  const loadStarter = useCallback(
    async (k: number) => {
      const position = k % shuffledStarters.length;
      const { name, bpm, url } = shuffledStarters[position];
      setStarterIndex(position);
      const loadingText = `loading ${name}…`;
      setStatus(loadingText);
      const overtaken = overtakenLater();
      const early = position === 0 ? firstBytes.current : undefined;
      firstBytes.current = undefined;
      try {
        const bytes = await (early ?? starterBytes(url));
        const audio = await decodeAtRate(bytes, defaultRate);
        markStarterStep('decoded');
        if (overtaken()) {
          setStatus((text) => (text === loadingText ? overtakenStatus : text));
          return;
        }
        deliver({ id: -1 - position, name, data: { kind: 'audio', audio }, bpm });
        setStatus(`${name} · ${bpm} BPM — or capture your own track`);
      } catch {
        setStatus("couldn't load that starter loop");
      }
    },
    [shuffledStarters, deliver, setStatus, overtakenLater],
  );

  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void loadStarter(0);
  }, [loadStarter]);

  return { shuffledStarters, starterIndex, loadStarter };
}
