/** The page's one event towards the native side; its payload always carries a "type". */
export const toNativeEvent = 'hyToNative';

export type BridgeMessage = { type: string } & Record<string, unknown>;

/** Sends a message to the native side; without the bridge (a plain browser) nothing happens. */
export function emitToNative(message: BridgeMessage): void {
  window.__JUCE__?.backend?.emitEvent(toNativeEvent, message);
}
