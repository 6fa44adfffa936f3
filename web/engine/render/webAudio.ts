/**
 * The engine constructors that code without a context of its own needs. The
 * page uses its own Web Audio; Node tests pass another implementation.
 */
export interface WebAudio {
  OfflineAudioContext: new (channels: number, length: number, sampleRate: number) => OfflineAudioContext;
  AudioBuffer: new (options: AudioBufferOptions) => AudioBuffer;
}

export function pageWebAudio(): WebAudio {
  return { OfflineAudioContext, AudioBuffer };
}
