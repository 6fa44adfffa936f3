/**
 * The channels of a buffer as arrays to write into. The page's engine hands
 * out the buffer's own storage, so results are written there rather than into
 * fresh arrays that would then be copied: touching fresh memory is what large
 * buffers cost most.
 */
export function ownChannels(buffer: AudioBuffer): Float32Array<ArrayBuffer>[] {
  return Array.from({ length: buffer.numberOfChannels }, (_, c) => buffer.getChannelData(c));
}

/** Writes the arrays back, for an engine that hands out a copy each time instead of its own storage. */
export function keepChannels(buffer: AudioBuffer, channels: readonly Float32Array<ArrayBuffer>[]): void {
  channels.forEach((data, c) => {
    if (buffer.getChannelData(c) !== data) buffer.copyToChannel(data, c);
  });
}
