// A stand-in for the bridge object that the native side injects into the page
// before its scripts run: the same members, but what the page sends is kept
// for the test to read, and the test plays the native side's events.

export interface SentEvent {
  eventId: string;
  payload: any;
}

declare global {
  interface Window {
    /** Everything the page emitted, as the native side would parse it. */
    __sentToNative: SentEvent[];
    /** Delivers an event to the page's listeners as the native side does. */
    __fromNative(eventId: string, payload: unknown): void;
  }
}

/** Pass to `page.addInitScript`; it runs before the page's own scripts, as the native injection does. */
export function installRecordingBridge(): void {
  const listeners = new Map<string, Map<number, (payload: unknown) => void>>();
  let nextListenerId = 0;
  const sent: SentEvent[] = [];
  const backend = {
    addEventListener(eventId: string, fn: (payload: unknown) => void) {
      if (!listeners.has(eventId)) listeners.set(eventId, new Map());
      const id = nextListenerId++;
      listeners.get(eventId)!.set(id, fn);
      return [eventId, id];
    },
    removeEventListener(handle: unknown) {
      if (Array.isArray(handle)) listeners.get(handle[0])?.delete(handle[1]);
    },
    emitEvent(eventId: string, payload: unknown) {
      sent.push(JSON.parse(JSON.stringify({ eventId, payload })));
    },
    emitEventJson(eventId: string, payloadJsonParts: readonly string[]) {
      sent.push({ eventId, payload: JSON.parse(payloadJsonParts.join('')) });
    },
    emitByBackend(eventId: string, json: string) {
      const payload = JSON.parse(json);
      for (const fn of Array.from(listeners.get(eventId)?.values() ?? [])) fn(payload);
    },
  };
  window.__sentToNative = sent;
  window.__fromNative = (eventId, payload) => backend.emitByBackend(eventId, JSON.stringify(payload));
  window.__JUCE__ = { backend };
}
