import { messageTypes, type MessageType } from './bridgeContract';
import type { ExportPayload } from './desktopBridge';
import { emitToNative } from './nativeBridge';
import { inWorkerScope } from '../workers/workerProtocol';

// The export bar's way out, loaded before the page's own modules: each sender posts one
// message to the native side, and does nothing where the page runs without the bridge.
// The engine's workers run this same script and have no window to give it.
const send = (type: MessageType) => (payload: ExportPayload) => emitToNative({ type, ...payload });

if (!inWorkerScope()) {
  window.orrestDesktop = {
    version: 'plugin',
    platform: 'juce',
    startDragSample() {},
    onDragFailed() {},
    startDragMidi: send(messageTypes.dragExport),
    saveMidi: send(messageTypes.saveExport),
    downloadFile: send(messageTypes.downloadExport),
  };
}
