import { bytesToBase64 } from '../fills/export/base64';
import type { ExportFile } from '../fills/export/exportFile';

/** A file as it crosses to the native side. */
export interface ExportPayload {
  filename: string;
  base64: string;
}

/** The payload of a file; no file is two empty texts. */
export function exportPayload(file: ExportFile | null | undefined): ExportPayload {
  return { filename: file?.filename ?? '', base64: file ? bytesToBase64(file.bytes) : '' };
}

/** The page shim that ui/shell/desktopShim.ts installs before the page's own modules run. */
export interface OrrestDesktop {
  version: string;
  platform: string;
  startDragSample(): void;
  onDragFailed(): void;
  startDragMidi(payload: ExportPayload): void;
  saveMidi(payload: ExportPayload): void;
  downloadFile(payload: ExportPayload): void;
}

declare global {
  interface Window {
    orrestDesktop?: OrrestDesktop;
  }
}

/** The page shim, or undefined outside a window or where the document defines none. */
export function desktopBridge(): OrrestDesktop | undefined {
  return typeof window === 'undefined' ? undefined : window.orrestDesktop;
}
