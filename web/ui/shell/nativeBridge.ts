import { bridgeEvents, type MessageType } from './bridgeContract';

/** A message of the page's one event towards the native side. */
export type BridgeMessage = { type: MessageType } & Record<string, unknown>;

/** Sends a message to the native side; without the bridge (a plain browser) nothing happens. */
export function emitToNative(message: BridgeMessage): void {
  window.__JUCE__?.backend?.emitEvent(bridgeEvents.toNative, message);
}

/**
 * Sends a message made as JSON text in parts, the same text JSON.stringify
 * would make of it: a file of several megabytes then crosses without the
 * copies a join and JSON.stringify would take on the page's main thread.
 */
export function emitJsonToNative(messageJsonParts: readonly string[]): void {
  window.__JUCE__?.backend?.emitEventJson(bridgeEvents.toNative, messageJsonParts);
}
