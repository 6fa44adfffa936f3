import { bytesToBase64 } from '../fills/export/base64';
import { emitToNative } from './nativeBridge';

export interface ExportFile {
  filename?: string;
  bytes: Uint8Array;
}

/**
 * Hands the current export file to the native side, whole, on every call;
 * two empty texts say there is nothing to export.
 */
export function relayExport(file: ExportFile | null | undefined): void {
  emitToNative({ type: 'exportState', filename: file?.filename ?? '', base64: file ? bytesToBase64(file.bytes) : '' });
}
