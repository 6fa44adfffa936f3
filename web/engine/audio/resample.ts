/** The buffer at rate, converted by the engine while playing it once through an offline context. */
export async function resample(buffer: AudioBuffer, rate: number): Promise<AudioBuffer> {
  if (buffer.sampleRate === rate) return buffer;
  const frames = Math.max(1, Math.ceil(buffer.duration * rate));
  const context = new OfflineAudioContext(buffer.numberOfChannels, frames, rate);
  const player = context.createBufferSource();
  player.buffer = buffer;
  player.connect(context.destination);
  player.start(0);
  return context.startRendering();
}
