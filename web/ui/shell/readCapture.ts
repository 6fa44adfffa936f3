import { resourcePaths } from './bridgeContract';
import { decodeAtRate } from '../../engine/audio/decodeAtRate';
import { defaultRate } from '../../engine/audio/rates';
import { audioBufferOf, channelCopy } from '../workers/crossing';
import { EngineWorker } from '../workers/engineWorker';

/**
 * Fetches a finished capture (the id only makes each capture's address
 * distinct) and finds its loop in a worker of its own.
 */
export async function readCapture(id: number, hostBpm: number) {
  const response = await fetch(`${resourcePaths.capture}?id=${id}`);
  const capture = await decodeAtRate(await response.arrayBuffer(), defaultRate);
  const worker = new EngineWorker();
  try {
    const copy = await channelCopy(capture);
    const found = await worker.run('capture', { id, audio: copy.value, hostBpm }, copy.transfer);
    return { ...found, audio: audioBufferOf(found.audio) };
  } finally {
    worker.terminate();
  }
}
