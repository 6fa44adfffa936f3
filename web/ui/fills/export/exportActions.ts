import { desktopBridge, exportPayload } from '../../shell/desktopBridge';
import { makeExportFile, type ExportInputs } from './exportFile';

/** The "Download" button: the native side writes the file into the Downloads folder. */
export function downloadCurrentExport(inputs: ExportInputs): void {
  const file = makeExportFile(inputs);
  if (!file) return;
  desktopBridge()?.downloadFile(exportPayload(file));
}

/**
 * Drag start on the page's strip. The web view's own drag is cancelled: the
 * native side answers with its save dialog instead.
 */
export function startStripDrag(event: Pick<Event, 'preventDefault'>, inputs: ExportInputs): void {
  const file = makeExportFile(inputs);
  if (!file) return;
  const payload = exportPayload(file);
  event.preventDefault();
  desktopBridge()?.startDragMidi(payload);
}
