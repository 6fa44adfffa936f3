import { useEffect, useRef } from 'react';
import type { CaptureState } from './captureState';
import type { LoadRequest } from '../fills/types';
import type { EngineWorkers } from '../workers/engineWorkers';
import { readCapture } from './readCapture';

/**
 * Loads each finished capture once, with the host tempo as it stood when the
 * capture id arrived; later tempo changes find the id handled and do nothing.
 */
export function useFinishedCapture(
  { captureId, hostBpm }: CaptureState,
  deliver: (request: LoadRequest) => void,
  setStatus: (text: string) => void,
  onStart: () => void,
  workers: EngineWorkers,
) {
  const lastCaptureId = useRef(0);
  useEffect(() => {
    const id = captureId;
    if (id === 0 || id === lastCaptureId.current) return;
    lastCaptureId.current = id;
    onStart();
    setStatus('finding the loop…');
    readCapture(id, hostBpm, workers).then(
      ({ name, audio, bpm, status }) => {
        deliver({ id, name, data: { kind: 'audio', audio }, bpm });
        setStatus(status);
      },
      (error: unknown) => {
        console.error('capture load failed:', error);
        setStatus("couldn't read that capture");
      },
    );
  }, [captureId, hostBpm, deliver, setStatus, onStart, workers]);
}
