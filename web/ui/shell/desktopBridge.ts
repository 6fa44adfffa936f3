/** A file as it crosses to the native side. */
export interface ExportPayload {
  filename: string;
  base64: string;
}

/** The page shim the document defines before any module runs. */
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
