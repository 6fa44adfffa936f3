import type { AudioData } from '../types';
import { pageWebAudio, type WebAudio } from './webAudio';

/** A copy of fromSec to toSec of buffer; at least one frame, silent where the source has none. */
export function subBuffer(buffer: AudioData, fromSec: number, toSec: number, audio: WebAudio = pageWebAudio()): AudioBuffer {
  const rate = buffer.sampleRate;
  const first = Math.max(0, Math.floor(fromSec * rate));
  const end = Math.max(first + 1, Math.min(buffer.length, Math.ceil(toSec * rate)));
  const out = new audio.AudioBuffer({ numberOfChannels: buffer.numberOfChannels, length: end - first, sampleRate: rate });
  for (let c = 0; c < buffer.numberOfChannels; c++) {
    out.copyToChannel(buffer.getChannelData(c).slice(first, end), c);
  }
  return out;
}
