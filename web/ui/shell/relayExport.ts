import { bytesToBase64InTasks } from '../fills/export/base64';
import type { ExportFile } from '../fills/export/exportFile';
import { messageTypes } from './bridgeContract';
import { emitToNative } from './nativeBridge';

/** The hand-overs under way, in the order they were asked for; null when none is. */
let handingOver: Promise<void> | null = null;

/**
 * Hands the current export file to the native side, whole, on every call;
 * two empty texts say there is nothing to export. A file's text is made over
 * several tasks before it is sent, so hand-overs go out in the order of the
 * calls, each after the one before; nothing waits ahead of an empty one when
 * none is under way.
 */
export function relayExport(file: ExportFile | null | undefined): void {
  const send = (base64: string) => emitToNative({ type: messageTypes.exportState, filename: file?.filename ?? '', base64 });
  if (!file && !handingOver) {
    send('');
    return;
  }
  const mine: Promise<void> = (handingOver ?? Promise.resolve())
    .then(async () => send(file ? await bytesToBase64InTasks(file.bytes) : ''))
    .catch((error: unknown) => console.error(error))
    .finally(() => {
      if (handingOver === mine) handingOver = null;
    });
  handingOver = mine;
}
