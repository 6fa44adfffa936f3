import { AudioBuffer as NodeAudioBuffer } from 'node-web-audio-api';
import { decodeAudio } from './decodeAudio';

/** A stand-in for the engine's context: decodeAudioData answers as told. */
function fakeContext(decode: (bytes: ArrayBuffer, ok: (b: AudioBuffer) => void, fail: (e: unknown) => void) => unknown) {
  return { decodeAudioData: decode } as unknown as BaseAudioContext;
}

const decoded = new NodeAudioBuffer({ length: 10, sampleRate: 44100, numberOfChannels: 1 }) as unknown as AudioBuffer;

describe('decodeAudio', () => {
  it.each<[string, Parameters<typeof fakeContext>[0]]>([
    ['through the success callback alone', (_, ok) => void ok(decoded)],
    ['through the promise alone', () => Promise.resolve(decoded)],
    ['through the callback first, the promise later with nothing', (_, ok) => (ok(decoded), Promise.resolve(undefined))],
  ])('settles %s', async (_, decode) => {
    await expect(decodeAudio(fakeContext(decode), new ArrayBuffer(4))).resolves.toBe(decoded);
  });

  it.each<[string, Parameters<typeof fakeContext>[0], RegExp]>([
    ['the error callback', (_, __, fail) => void fail(new Error('bad data')), /bad data/],
    ['a rejected promise', () => Promise.reject(new Error('bad data')), /bad data/],
    [
      'a thrown error',
      () => {
        throw new Error('detached');
      },
      /detached/,
    ],
    ['an error callback without an error', (_, __, fail) => void fail(null), /could not be decoded/],
  ])('fails through %s', async (_, decode, message) => {
    await expect(decodeAudio(fakeContext(decode), new ArrayBuffer(4))).rejects.toThrow(message);
  });
});
