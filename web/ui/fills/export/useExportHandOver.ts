import { useEffect, useRef } from 'react';
import type { ExportSettings } from '../../../engine/exportSettings';
import { makeExportFile, type ExportFile, type ExportInputs } from './exportFile';
import { handOverDeps, handOverDue } from './handOver';

export type ExportReady = (file: ExportFile | null) => void;

/**
 * Hands the current export file (or none) to the shell after mount and on
 * every change it depends on. The callback is read at the moment of each
 * hand-over, so replacing it sends nothing by itself.
 */
export function useExportHandOver(inputs: ExportInputs, exportSettings: ExportSettings, onExportReady: ExportReady): void {
  const callback = useRef(onExportReady);
  const handedOver = useRef<readonly unknown[]>();
  const deps = handOverDeps(inputs, exportSettings);

  useEffect(() => {
    callback.current = onExportReady;
  });

  // Compared by hand rather than through an effect's dependency list, so that
  // StrictMode's second mount does not send a second file.
  useEffect(() => {
    if (!handOverDue(handedOver.current, deps)) return;
    handedOver.current = deps;
    callback.current(makeExportFile(inputs));
  });
}
