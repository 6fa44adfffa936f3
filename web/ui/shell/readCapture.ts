import { resourcePaths } from './bridgeContract';
import { decodeAtRate } from '../../engine/audio/decodeAtRate';
import { defaultRate } from '../../engine/audio/rates';
import { monoCopy } from '../workers/crossing';
import type { EngineWorkers } from '../workers/engineWorkers';
import { captureLoop } from './captureLoop';
import { fetchBody } from './nativeBody';

const pageBuffer = (numberOfChannels: number, length: number, sampleRate: number) => new AudioBuffer({ numberOfChannels, length, sampleRate });

/** A step of a capture's road done, for the in-host benchmark's split. */
function markStep(step: 'decoded' | 'mixed' | 'answered' | 'cut', id: number): void {
  performance.mark(`capture-${step}`, { detail: id });
}

/**
 * Fetches a finished capture (the id only makes each capture's address
 * distinct) and finds its loop from its mono mix in one of the page's engine
 * workers, whose script is loaded and compiled by then; the page cuts the
 * loop out of its own copy, so the capture crosses once, as mono.
 */
export async function readCapture(id: number, hostBpm: number, workers: EngineWorkers) {
  const capture = await decodeAtRate(await fetchBody(`${resourcePaths.capture}?id=${id}`), defaultRate);
  markStep('decoded', id);
  const mono = await monoCopy(capture);
  markStep('mixed', id);
  const found = await workers.analysis('capture', { audio: mono.value, hostBpm }, mono.transfer);
  markStep('answered', id);
  const loop = captureLoop(id, capture, hostBpm, pageBuffer, found);
  markStep('cut', id);
  return loop;
}
