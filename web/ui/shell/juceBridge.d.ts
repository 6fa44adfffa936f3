/** The bridge object the native side injects before the page's scripts run. */
export interface NativeBackend {
  addEventListener(eventId: string, listener: (payload: unknown) => void): unknown;
  removeEventListener(handle: unknown): void;
  emitEvent(eventId: string, payload: unknown): void;
  /**
   * As emitEvent, with the payload already as JSON text in parts; the native
   * side receives the same message. A large one is posted a part a task, and
   * posts keep the order of the calls.
   */
  emitEventJson(eventId: string, payloadJsonParts: readonly string[]): void;
}

declare global {
  interface Window {
    __JUCE__?: { backend?: NativeBackend };
  }
}
