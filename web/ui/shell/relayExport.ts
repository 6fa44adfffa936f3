import type { ExportFile } from '../fills/export/exportFile';
import { messageTypes } from './bridgeContract';
import { exportPayload } from './desktopBridge';
import { emitToNative } from './nativeBridge';

/**
 * Hands the current export file to the native side, whole, on every call;
 * two empty texts say there is nothing to export.
 */
export function relayExport(file: ExportFile | null | undefined): void {
  emitToNative({ type: messageTypes.exportState, ...exportPayload(file) });
}
