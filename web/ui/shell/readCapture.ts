import { resourcePaths } from './bridgeContract';
import { captureLoop } from './captureLoop';
import { decodeLoop } from './decodeLoop';

const audioBuffer = (numberOfChannels: number, length: number, sampleRate: number) =>
  new AudioBuffer({ numberOfChannels, length, sampleRate });

/** Fetches a finished capture (the id only makes each capture's address distinct) and finds its loop. */
export async function readCapture(id: number, hostBpm: number) {
  const response = await fetch(`${resourcePaths.capture}?id=${id}`);
  const capture = await decodeLoop(await response.arrayBuffer());
  return captureLoop(id, capture, hostBpm, audioBuffer);
}
