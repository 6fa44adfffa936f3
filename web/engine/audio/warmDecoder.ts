import { decodeAudio } from './decodeAudio';
import { encodeWav } from './encodeWav';

/** A host's usual rate: any rate but the working one takes the engine's converter. */
const warmingRate = 44100;

/**
 * Decodes a few milliseconds of stereo 16-bit silence at another rate than
 * rate, as a capture is decoded: the engine's first decode of a process
 * loads its decoder and converter, which a capture's decode would otherwise
 * wait for after Stop.
 */
export async function warmDecoder(rate: number): Promise<void> {
  const silence = new OfflineAudioContext(2, 1, warmingRate).createBuffer(2, warmingRate / 100, warmingRate);
  const file = encodeWav(silence, 16, () => 0.5);
  await decodeAudio(new OfflineAudioContext(2, 1, rate), file.buffer as ArrayBuffer);
}
