import { byteView, type FileBytes } from '../../engine/audio/chunks';
import { decodeAudio } from '../../engine/audio/decodeAudio';

/** Decoding takes over its input, so each attempt gets a copy of its own. */
function copyOf(encoded: FileBytes): ArrayBuffer {
  return byteView(encoded).slice().buffer;
}

/**
 * Decodes a loop file, normally at 48 kHz; when the offline decoder refuses,
 * a realtime context tries at the output device's rate.
 */
export async function decodeLoop(encoded: FileBytes): Promise<AudioBuffer> {
  try {
    return await decodeAudio(new OfflineAudioContext(2, 1, 48000), copyOf(encoded));
  } catch {
    const context = new AudioContext();
    try {
      return await decodeAudio(context, copyOf(encoded));
    } finally {
      await context.close().catch(() => undefined);
    }
  }
}
