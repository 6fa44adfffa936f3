import { bridgeEvents, type MessageType } from './bridgeContract';

/** A message of the page's one event towards the native side. */
export type BridgeMessage = { type: MessageType } & Record<string, unknown>;

/** Sends a message to the native side; without the bridge (a plain browser) nothing happens. */
export function emitToNative(message: BridgeMessage): void {
  window.__JUCE__?.backend?.emitEvent(bridgeEvents.toNative, message);
}
