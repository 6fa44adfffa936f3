import { attackFadeSec, levelAndCrossings, releaseFadeSec } from './fades';
import { rcLowpass } from './rcLowpass';
import { constant, rate, tone } from '../../test/fixtures/render/phrases';

const window30ms = 1440;

function signChanges(data: Float32Array): number {
  let n = 0;
  for (let i = 1; i < data.length; i++) if (data[i] >= 0 !== data[i - 1] >= 0) n++;
  return n;
}

function sum(a: Float32Array, b: Float32Array): Float32Array {
  return a.map((x, i) => x + b[i]);
}

/** A channel whose last 30 ms before the cut hold window; louder audio earlier sets the reference. */
function beforeCut(window: Float32Array, lead = constant(0, 4800)): Float32Array {
  const out = new Float32Array(lead.length + window.length);
  out.set(lead);
  out.set(window, lead.length);
  return out;
}

describe('rcLowpass', () => {
  it('passes a constant, keeps about 0.707 of a tone at its cutoff and leaves the input alone', () => {
    const input = tone(200, 48000);
    const copy = input.slice();
    const out = rcLowpass(input, rate, 200);
    expect(out).toBeInstanceOf(Float32Array);
    expect(out).toHaveLength(input.length);
    expect(input).toEqual(copy);
    const settled = Math.max(...out.subarray(24000).map(Math.abs));
    expect(settled).toBeCloseTo(Math.SQRT1_2, 2);
    expect(rcLowpass(constant(0.5, 4800), rate, 200)[4799]).toBeCloseTo(0.5, 6);
  });
});

describe('levelAndCrossings', () => {
  it.each([
    // the reference reads samples 0, 64, …: the spike at 1 is measured but not the reference
    { name: 'level against the coarse peak', data: [0.5, 2, 0.25, -0.25], from: 0, to: 4, level: 4, freq: 1 / (8 / rate) },
    { name: 'zero counts as positive', data: [0.1, 0, 0.1, 0, -0.1], from: 0, to: 5, level: 1, freq: 1 / (10 / rate) },
    { name: 'window clamped to the channel', data: [1, -1, 1, -1], from: -5, to: 99, level: 1, freq: 3 / (8 / rate) },
    { name: 'empty window', data: [1, -1, 1, -1], from: 3, to: 2, level: 0, freq: 0 },
    { name: 'silent channel', data: [0, 0, 0, 0], from: 0, to: 4, level: 0, freq: 0 },
  ])('$name', ({ data, from, to, level, freq }) => {
    const result = levelAndCrossings(Float32Array.from(data), from, to, rate);
    expect(result.level).toBeCloseTo(level, 6);
    expect(result.freq).toBeCloseTo(freq, 6);
  });
});

describe('attackFadeSec', () => {
  it.each([
    { name: 'a loud hit at the start', start: constant(0.8, 240), fade: 0.001, frames: 48 },
    { name: 'a quiet start', start: constant(0.01, 240), fade: 0.0001, frames: 5 },
  ])('$name: $frames frames', ({ start, fade, frames }) => {
    const channel = new Float32Array(9600).fill(0.8);
    channel.set(start);
    expect(attackFadeSec(channel, 0, rate)).toBe(fade);
    expect(Math.round(fade * rate)).toBe(frames);
  });
});

describe('releaseFadeSec', () => {
  // Phases put the twice-low-passed tone's sign changes away from the window's edges.
  const lowTone = tone(100, window30ms, 1, -36.87);
  const hatRipple = tone(8000, window30ms, 0.3, 30);
  it.each([
    { name: 'a low tone under hat ripple, 6 low crossings: 100 Hz', window: sum(lowTone, hatRipple), low: 6, fade: 0.011 },
    { name: '3 low crossings: 50 Hz', window: tone(50, window30ms, 1, -61.93), low: 3, fade: 0.022 },
    { name: '1 low crossing: the 30 Hz floor, held at 30 ms', window: tone(20, window30ms, 1, -78.6), low: 1, fade: 0.03 },
    { name: 'no low crossing: the 30 Hz floor, held at 30 ms', window: constant(0.5, window30ms), low: 0, fade: 0.03 },
  ])('$name', ({ window, low, fade }) => {
    expect(signChanges(rcLowpass(rcLowpass(window, rate, 200), rate, 200))).toBe(low);
    const channel = beforeCut(window);
    expect(releaseFadeSec(channel, channel.length, rate)).toBeCloseTo(fade, 9);
  });

  it('a bright hat over a weak hum: the raw crossings decide, 5 ms minimum', () => {
    const window = sum(tone(8000, window30ms, 1, 30), tone(50, window30ms, 0.05, -61.93));
    const low = rcLowpass(rcLowpass(window, rate, 200), rate, 200);
    expect(Math.max(...low.map(Math.abs))).toBeLessThan(0.15);
    const channel = beforeCut(window);
    expect(releaseFadeSec(channel, channel.length, rate)).toBe(0.005);
  });

  it.each([
    { name: 'silence before the cut', channel: beforeCut(constant(0, window30ms), constant(0.9, 4800)), cut: 6240 },
    { name: 'a cut in the first frames', channel: constant(0.9, 4800), cut: 7 },
    { name: 'a silent channel', channel: constant(0, 4800), cut: 4800 },
  ])('2 ms for $name', ({ channel, cut }) => {
    expect(releaseFadeSec(channel, cut, rate)).toBe(0.002);
  });

  it('reads only the 30 ms before the cut', () => {
    const channel = beforeCut(constant(0.5, window30ms), tone(8000, 4800));
    expect(releaseFadeSec(channel, channel.length, rate)).toBeCloseTo(0.03, 9);
  });
});
