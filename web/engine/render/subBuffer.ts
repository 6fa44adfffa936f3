import type { AudioData } from '../types';
import { pageWebAudio, type WebAudio } from './webAudio';

/** The frames from fromSec to toSec: at least one, from frame 0 at the earliest, never past the buffer's end but for that one. */
function frameSpan(buffer: AudioData, fromSec: number, toSec: number): { first: number; end: number } {
  const rate = buffer.sampleRate;
  const first = Math.max(0, Math.floor(fromSec * rate));
  return { first, end: Math.max(first + 1, Math.min(buffer.length, Math.ceil(toSec * rate))) };
}

/** A copy of fromSec to toSec of buffer; at least one frame, silent where the source has none. */
export function subBuffer(buffer: AudioData, fromSec: number, toSec: number, audio: WebAudio = pageWebAudio()): AudioBuffer {
  const { first, end } = frameSpan(buffer, fromSec, toSec);
  const out = new audio.AudioBuffer({ numberOfChannels: buffer.numberOfChannels, length: end - first, sampleRate: buffer.sampleRate });
  for (let c = 0; c < buffer.numberOfChannels; c++) {
    // Copied straight from a view: a slice first would touch as much fresh memory again.
    out.copyToChannel(buffer.getChannelData(c).subarray(first, end) as Float32Array<ArrayBuffer>, c);
  }
  return out;
}

/**
 * The same frames as subBuffer, as a view on the buffer's own samples for
 * readers that only read them (a copy when the one silent frame lies past the end).
 */
export function subView(buffer: AudioData, fromSec: number, toSec: number, audio: WebAudio = pageWebAudio()): AudioData {
  const { first, end } = frameSpan(buffer, fromSec, toSec);
  if (end > buffer.length) return subBuffer(buffer, fromSec, toSec, audio);
  const length = end - first;
  return {
    sampleRate: buffer.sampleRate,
    numberOfChannels: buffer.numberOfChannels,
    length,
    duration: length / buffer.sampleRate,
    getChannelData: (channel) => buffer.getChannelData(channel).subarray(first, end),
  };
}
