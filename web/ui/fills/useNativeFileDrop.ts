import { useEffect, useState } from 'react';
import { bridgeEvents } from '../shell/bridgeContract';
import { dropOutcome } from './dropRules';
import { loadErrors } from './loopState';
import type { AudioFileInput } from './types';

/** A file dragged onto the window from the desktop, as the native side announces it. */
export interface NativeDroppedFile {
  name: string;
  /** Where the page fetches the file's bytes, below the page's own root. */
  path: string;
  type: string;
}

function droppedFiles(payload: unknown): NativeDroppedFile[] {
  const files = (payload as { files?: unknown } | null)?.files;
  if (!Array.isArray(files)) return [];
  return files.filter(
    (f): f is NativeDroppedFile => typeof f?.name === 'string' && typeof f?.path === 'string' && typeof f?.type === 'string',
  );
}

/**
 * In the plug-in window the web view sits inside the editor's own window, which is
 * the drop target the desktop sees; the native side passes such drags on as events.
 * They follow the same rules and texts as a drop on the page itself.
 */
export function useNativeFileDrop(loadFile: (file: AudioFileInput) => void, refuse: (text: string) => void) {
  const [over, setOver] = useState(false);

  useEffect(() => {
    const backend = window.__JUCE__?.backend;
    if (!backend) return;
    const onDrag = (payload: unknown) => setOver((payload as { over?: unknown } | null)?.over === true);
    const onDrop = async (payload: unknown) => {
      setOver(false);
      const outcome = dropOutcome(droppedFiles(payload));
      if ('refuse' in outcome) return refuse(outcome.refuse);
      try {
        const response = await fetch(outcome.load.path);
        if (!response.ok) throw new Error(`${response.status}`);
        loadFile({ name: outcome.load.name, bytes: await response.arrayBuffer() });
      } catch {
        refuse(loadErrors.file);
      }
    };
    const handles = [backend.addEventListener(bridgeEvents.fileDrag, onDrag), backend.addEventListener(bridgeEvents.fileDrop, onDrop)];
    return () => handles.forEach((handle) => backend.removeEventListener(handle));
  }, [loadFile, refuse]);

  return over;
}
