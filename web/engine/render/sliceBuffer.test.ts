import { sliceBuffer, type SliceCache } from './sliceBuffer';
import { bar, constant, rate, rawCut } from '../../test/fixtures/render/phrases';
import { nodeAudio } from '../../test/fixtures/render/nodeAudio';

/** Bar frame i holds i + 1, so every slice frame tells where it came from. */
const frames = 96000;
const counting = bar(nodeAudio, [Float32Array.from({ length: frames }, (_, i) => i + 1)]);
const context = new nodeAudio.OfflineAudioContext(1, 128, rate);

// Times half a frame in, so that floor(time × rate) lands on the frame meant.
const at = (frame: number) => (frame + 0.5) / rate;

function cut(startFrame: number, lengthFrames: number, reverse = false, cache: SliceCache = new Map()): Float32Array {
  return sliceBuffer(context, counting, rawCut(at(startFrame), at(lengthFrames)), reverse, cache).getChannelData(0);
}

describe('sliceBuffer', () => {
  it.each([
    { name: '1 s at 48 kHz', length: 48000, fadeIn: 96, fadeOut: 576 },
    { name: '1000 frames: a quarter caps the fade-out', length: 1000, fadeIn: 96, fadeOut: 250 },
    { name: '100 frames: a quarter caps both', length: 100, fadeIn: 25, fadeOut: 25 },
  ])('fades $name linearly over $fadeIn and $fadeOut frames', ({ length, fadeIn, fadeOut }) => {
    const first = 1000;
    const out = cut(first, length);
    expect(out).toHaveLength(length);
    expect(out[0]).toBe(0);
    expect(out[fadeIn - 1]).toBeCloseTo((first + fadeIn) * ((fadeIn - 1) / fadeIn), 1);
    expect(out[fadeIn]).toBe(first + fadeIn + 1);
    expect(out[length - 1]).toBe(0);
    expect(out[length - fadeOut]).toBeCloseTo((first + length - fadeOut + 1) * ((fadeOut - 1) / fadeOut), 1);
    expect(out[length - 1 - fadeOut]).toBe(first + length - fadeOut);
  });

  it('leaves a one-frame slice unfaded', () => {
    expect(Array.from(cut(500, 1))).toEqual([501]);
  });

  it('reverses before fading: frames 100-199 start at frame 199 with the short fade', () => {
    const out = cut(100, 100, true);
    expect(out[0]).toBe(0);
    expect(out[1]).toBeCloseTo(199 * (1 / 25), 3);
    expect(out[25]).toBe(175);
    expect(out[74]).toBe(126);
    expect(out[99]).toBe(0);
    const long = cut(1000, 4800, true);
    expect(long[95]).toBeCloseTo(5705 * (95 / 96), 1);
    expect(long[96]).toBe(5704);
    expect(long[4800 - 577]).toBe(1577);
  });

  it.each([
    // 300 frames are left: a quarter-length fade-out of 75 frames
    { name: 'runs past the bar end: cut there', slice: rawCut(at(frames - 300), 0.1), length: 300, frame: 224, value: frames - 75 },
    { name: 'starts past the bar end: one silent frame', slice: rawCut(at(frames + 10), 0.1), length: 1, frame: 0, value: 0 },
    { name: 'has a negative length: one frame', slice: rawCut(at(700), -0.01), length: 1, frame: 0, value: 701 },
  ])('a slice that $name', ({ slice, length, frame, value }) => {
    const out = sliceBuffer(context, counting, slice, false, new Map()).getChannelData(0);
    expect(out).toHaveLength(length);
    expect(out[frame]).toBe(value);
  });

  it.each([
    { name: 'forward twice', second: { startFrame: 2000, reverse: false }, buffers: 1 },
    { name: 'forward then reversed', second: { startFrame: 2000, reverse: true }, buffers: 2 },
    { name: 'starts equal to five decimals', second: { startFrame: 2000.0002, reverse: false }, buffers: 1 },
    { name: 'another slice', second: { startFrame: 2100, reverse: false }, buffers: 2 },
  ])('caches one buffer per slice and direction: $name gives $buffers', ({ second, buffers }) => {
    const cache: SliceCache = new Map();
    const a = sliceBuffer(context, counting, rawCut(at(2000), 0.1), false, cache);
    const b = sliceBuffer(context, counting, rawCut(at(second.startFrame), 0.1), second.reverse, cache);
    expect(cache.size).toBe(buffers);
    expect(a === b).toBe(buffers === 1);
  });

  it('shares a cut between the renders of one bar, never with another bar', () => {
    const slice = rawCut(at(3000), 0.1);
    const twin = bar(nodeAudio, [Float32Array.from({ length: frames }, (_, i) => i + 1)]);
    const first = sliceBuffer(context, counting, slice, false, new Map());
    expect(sliceBuffer(new nodeAudio.OfflineAudioContext(1, 128, rate), counting, slice, false, new Map())).toBe(first);
    expect(sliceBuffer(context, twin, slice, false, new Map())).not.toBe(first);
  });

  it('keeps the bar channel count and rate', () => {
    const stereo = bar(nodeAudio, [constant(0.5, 4800), constant(-0.5, 4800)], 44100);
    const out = sliceBuffer(context, stereo, rawCut(0, 0.05), false, new Map());
    expect([out.numberOfChannels, out.sampleRate, out.length]).toEqual([2, 44100, 2205]);
    expect(out.getChannelData(1)[1000]).toBe(-0.5);
  });
});
