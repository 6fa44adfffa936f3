/** An export file as it crosses the bridge: its name and its bytes in standard base64. */
export interface ExportPayload {
  filename: string;
  base64: string;
}

/** The bridge object the native side injects before the page's scripts run. */
export interface NativeBackend {
  addEventListener(eventId: string, listener: (payload: unknown) => void): unknown;
  removeEventListener(handle: unknown): void;
  emitEvent(eventId: string, payload: unknown): void;
}

/** The page shim that plugin.html defines; each sender does nothing without the bridge. */
export interface OrrestDesktop {
  version: 'plugin';
  platform: 'juce';
  startDragSample(): void;
  onDragFailed(): void;
  startDragMidi(m: ExportPayload): void;
  saveMidi(m: ExportPayload): void;
  downloadFile(m: ExportPayload): void;
}

declare global {
  interface Window {
    __JUCE__?: { backend?: NativeBackend };
    orrestDesktop?: OrrestDesktop;
  }
}
