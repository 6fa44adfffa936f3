import { sourceLength, wholeSource, type AudioSource } from './audioSource';
import { byteView, type FileBytes } from './chunks';
import { decodeAudio } from './decodeAudio';
import { decodeInPieces } from './decodeInPieces';
import { musicSpan, readEncoderGap } from './encoderGap';
import { readAiff } from './readAiff';
import { readWavAtRate } from './readWavAtRate';
import { resample } from './resample';

/** The engine takes over the bytes it decodes; each attempt gets its own copy. */
function copyOf(bytes: FileBytes): ArrayBuffer {
  return byteView(bytes).slice().buffer;
}

/**
 * Web engines refuse AIFF, which the page accepts; uncompressed AIFF is read
 * here and converted to the rate by the engine. Undefined for anything else.
 */
async function decodeAiffAtRate(bytes: FileBytes, rate: number): Promise<AudioBuffer | undefined> {
  const aiff = readAiff(bytes);
  if (!aiff) return undefined;
  const factory = new OfflineAudioContext(1, 1, rate);
  const buffer = factory.createBuffer(aiff.channels.length, aiff.channels[0].length, aiff.sampleRate);
  aiff.channels.forEach((samples, channel) => buffer.copyToChannel(samples, channel));
  return resample(buffer, rate);
}

async function decodeOnRealtimeContext(bytes: FileBytes, rate: number): Promise<AudioBuffer> {
  const context = new AudioContext();
  try {
    return await resample(await decodeAudio(context, copyOf(bytes)), rate);
  } finally {
    await context.close().catch(() => undefined);
  }
}

/**
 * Some engines keep an MP3 encoder's delay and padding around the music,
 * others cut them. Cutting them everywhere keeps every bar line of an MP3
 * loop on the beat, as it is in the WAV it was made from.
 */
function withoutEncoderGap(bytes: FileBytes, audio: AudioBuffer): AudioBuffer {
  const gap = readEncoderGap(bytes);
  const span = gap && musicSpan(gap, audio.length, audio.sampleRate);
  if (!span) return audio;
  const music = new OfflineAudioContext(1, 1, audio.sampleRate).createBuffer(audio.numberOfChannels, span.length, audio.sampleRate);
  for (let c = 0; c < audio.numberOfChannels; c++) {
    music.copyToChannel(audio.getChannelData(c).subarray(span.start, span.start + span.length), c);
  }
  return music;
}

async function decodeOnEitherContext(bytes: FileBytes, rate: number): Promise<AudioBuffer> {
  try {
    return await decodeAudio(new OfflineAudioContext(2, 1, rate), copyOf(bytes));
  } catch (offlineError) {
    const aiff = await decodeAiffAtRate(bytes, rate);
    if (aiff) return aiff;
    console.warn('offline decode failed, retrying on AudioContext:', offlineError);
    return decodeOnRealtimeContext(bytes, rate);
  }
}

/**
 * Decodes a loop file at the working rate. The buffer keeps the file's own
 * channel count. A WAV at that rate is read by our own reader, a long WAV at
 * another rate goes to the engine in pieces at once; anything else goes to the
 * engine whole, and when its offline decoder fails, a realtime context (at the
 * output device's rate) decodes it and the result is resampled.
 */
export async function decodeAtRate(source: AudioSource, rate: number): Promise<AudioBuffer> {
  // The app's web view never settles a decode of no bytes, which would leave the load pending for good.
  if (sourceLength(source) === 0) throw new Error('the file is empty');
  const read = (await readWavAtRate(source, rate)) ?? (await decodeInPieces(source, rate));
  if (read) return read;
  const bytes = source instanceof Blob ? await wholeSource(source) : source;
  const audio = withoutEncoderGap(bytes, await decodeOnEitherContext(bytes, rate));
  // The app's web view answers a WAV with no frames with an empty buffer: a loop of nothing.
  if (audio.length === 0) throw new Error('the file holds no audio');
  return audio;
}
