import { bytesToBase64PartsInTasks } from '../fills/export/base64';
import type { ExportFile } from '../fills/export/exportFile';
import { messageTypes } from './bridgeContract';
import { emitJsonToNative } from './nativeBridge';

/** The hand-overs under way, in the order they were asked for; null when none is. */
let handingOver: Promise<void> | null = null;

/**
 * The exportState message as JSON text in parts: the text JSON.stringify makes
 * of { type, filename, base64 }. Base64's letters need no escaping, so its
 * parts go in as they are.
 */
export function exportStateJson(filename: string, base64Parts: readonly string[]): string[] {
  const head = `{"type":${JSON.stringify(messageTypes.exportState)},"filename":${JSON.stringify(filename)},"base64":"`;
  return [head, ...base64Parts, '"}'];
}

/**
 * Hands the current export file to the native side, whole, on every call;
 * two empty texts say there is nothing to export. A file's text is made over
 * several tasks before it is sent, and the bridge posts a large text a part
 * a task, so hand-overs go out in the order of the calls, each after the one
 * before; nothing waits ahead of an empty one when none is under way.
 */
export function relayExport(file: ExportFile | null | undefined): void {
  const send = (base64Parts: readonly string[]) => emitJsonToNative(exportStateJson(file?.filename ?? '', base64Parts));
  if (!file && !handingOver) {
    send([]);
    return;
  }
  const mine: Promise<void> = (handingOver ?? Promise.resolve())
    .then(async () => {
      if (!file) return send([]);
      send(await bytesToBase64PartsInTasks(file.bytes));
    })
    .catch((error: unknown) => console.error(error))
    .finally(() => {
      if (handingOver === mine) handingOver = null;
    });
  handingOver = mine;
}
