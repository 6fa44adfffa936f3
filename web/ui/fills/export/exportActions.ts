import { desktopBridge } from '../../shell/desktopBridge';
import { bytesToBase64 } from './base64';
import { makeExportFile, type ExportInputs } from './exportFile';

/** The "Download" button: the native side writes the file into the Downloads folder. */
export function downloadCurrentExport(inputs: ExportInputs): void {
  const file = makeExportFile(inputs);
  if (!file) return;
  desktopBridge()?.downloadFile({ filename: file.filename, base64: bytesToBase64(file.bytes) });
}

/**
 * Drag start on the page's strip. The web view's own drag is cancelled: the
 * native side answers with its save dialog instead.
 */
export function startStripDrag(event: Pick<Event, 'preventDefault'>, inputs: ExportInputs): void {
  const file = makeExportFile(inputs);
  if (!file) return;
  const base64 = bytesToBase64(file.bytes);
  event.preventDefault();
  desktopBridge()?.startDragMidi({ filename: file.filename, base64 });
}
