import { resourcePaths } from './bridgeContract';
import { decodeAtRate } from '../../engine/audio/decodeAtRate';
import { defaultRate } from '../../engine/audio/rates';
import { monoCopy } from '../workers/crossing';
import { EngineWorker } from '../workers/engineWorker';
import { captureLoop } from './captureLoop';
import { fetchBody } from './nativeBody';

const pageBuffer = (numberOfChannels: number, length: number, sampleRate: number) => new AudioBuffer({ numberOfChannels, length, sampleRate });

/**
 * Fetches a finished capture (the id only makes each capture's address
 * distinct) and finds its loop in a worker of its own, from its mono mix; the
 * page cuts the loop out of its own copy, so the capture crosses once, as mono.
 */
export async function readCapture(id: number, hostBpm: number) {
  const capture = await decodeAtRate(await fetchBody(`${resourcePaths.capture}?id=${id}`), defaultRate);
  const worker = new EngineWorker();
  try {
    const mono = await monoCopy(capture);
    const found = await worker.run('capture', { audio: mono.value, hostBpm }, mono.transfer);
    return captureLoop(id, capture, hostBpm, pageBuffer, found);
  } finally {
    worker.terminate();
  }
}
