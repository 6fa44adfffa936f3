/**
 * Decodes through the engine, settling with the first outcome it reports:
 * some engines answer through the callbacks, others through the promise.
 */
export function decodeAudio(context: BaseAudioContext, bytes: ArrayBuffer): Promise<AudioBuffer> {
  return new Promise((resolve, reject) => {
    const fail = (error: unknown) => reject(error ?? new Error('the audio data could not be decoded'));
    try {
      const answer: Promise<AudioBuffer> | undefined = context.decodeAudioData(bytes, resolve, fail);
      answer?.then(resolve, fail);
    } catch (error) {
      fail(error);
    }
  });
}
