// Hand-made bars and contexts for the fill tests.
import { expect } from 'vitest';
import { makeFillContext } from './context.ts';
import { sliceOnsets } from './slices.ts';
import { onset } from './testOnset.ts';
import type { AudioData, FillContext, FillHit, FillStyle, Slice, Voice } from '../types.ts';

export { onset };

/** Tempos the tests sweep: slow, fractional, the default and fast. */
export const testTempos = [80, 97.3, 120, 164] as const;

export function barSeconds(bpm: number): number {
  return 240 / bpm;
}

export function slice(start: number, voice: Voice, velocity = 100, amp = 0.5, dur = 0.3): Slice {
  return { start, dur, voice, velocity, amp };
}

/** A bar holding a single snare hit on its first beat. */
export function singleSliceBar(): Slice[] {
  return [slice(0.01, 'mid', 100, 0.6)];
}

/** Twelve hits of all three voices, off the grid, with tied velocities. */
export function dozenSliceBar(bpm: number): Slice[] {
  const bar = barSeconds(bpm);
  const positions = [0, 0.06, 0.13, 0.25, 0.31, 0.44, 0.5, 0.56, 0.69, 0.75, 0.81, 0.95];
  const bands: Voice[] = ['low', 'high', 'mid', 'high', 'low', 'high', 'mid', 'high', 'low', 'mid', 'high', 'mid'];
  const velocities = [110, 60, 120, 60, 100, 70, 90, 80, 95, 90, 75, 127];
  const onsets = positions.map((p, i) => onset(p * bar, bands[i], velocities[i], velocities[i] / 160));
  return sliceOnsets({ onsets, bpm }, bar);
}

/** The two bars every style is swept over at one tempo. */
export function testBars(bpm: number): { bar: string; slices: Slice[] }[] {
  return [
    { bar: 'one slice', slices: singleSliceBar() },
    { bar: 'a dozen slices', slices: dozenSliceBar(bpm) },
  ];
}

/**
 * Builds a style twice on one bar and checks what every style keeps: the count,
 * the same hits both times, and every hit starting in the window (where an
 * overrunning style may end past it). Returns both for the page's own checks.
 */
export function checkedBuild(
  style: FillStyle,
  slices: Slice[],
  bpm: number,
  count: number,
  overruns = false,
): { ctx: FillContext; hits: FillHit[] } {
  const ctx = contextFor(style, slices, bpm);
  const hits = style.build(ctx);
  expect(hits).toHaveLength(count);
  expect(style.build(ctx)).toEqual(hits);
  for (const hit of hits) {
    expect(hit.at).toBeGreaterThanOrEqual(0);
    if (!overruns) expect(hit.at).toBeLessThan(ctx.span);
  }
  return { ctx, hits };
}

/**
 * A small kit whose pools are easy to read: two kicks, three snares of falling
 * peak (backbeat 0.8) and three hats, each pool loudest first as listed.
 */
export const kit = {
  L0: slice(0.0, 'low', 120, 0.9),
  H0: slice(0.05, 'high', 80, 0.3),
  M0: slice(0.5, 'mid', 127, 0.8),
  L1: slice(0.75, 'low', 100, 0.7),
  H1: slice(0.8, 'high', 70, 0.25),
  M1: slice(1.0, 'mid', 110, 0.4),
  H2: slice(1.2, 'high', 60, 0.2),
  M2: slice(1.5, 'mid', 90, 0.2),
} as const;

export function kitBar(): Slice[] {
  return Object.values(kit).sort((a, b) => a.start - b.start);
}

/** The context the phrase builder makes for a one-bar unit. */
export function contextFor(style: Pick<FillStyle, 'beats'>, slices: Slice[], bpm: number): FillContext {
  return makeFillContext(slices, bpm, style.beats, barSeconds(bpm));
}

export function build(style: FillStyle, slices: Slice[], bpm: number): FillHit[] {
  return style.build(contextFor(style, slices, bpm));
}

export function findStyle(styles: readonly FillStyle[], id: string): FillStyle {
  const style = styles.find((s) => s.id === id);
  if (!style) throw new Error(`no style ${id}`);
  return style;
}

/** A mono buffer over the given samples. */
export function monoBuffer(samples: Float32Array, sampleRate = 44100): AudioData {
  return {
    sampleRate,
    length: samples.length,
    numberOfChannels: 1,
    duration: samples.length / sampleRate,
    getChannelData: () => samples,
  };
}

export function near(x: number): number {
  return expect.closeTo(x, 9) as unknown as number;
}

export interface ExpectedHitOptions {
  dur?: number;
  rate?: number;
  rateEnd?: number;
  reverse?: boolean;
  voice?: Voice;
  vel?: number;
}

/**
 * The shape a hit must match: numbers to nine places, the slice by its fields
 * with its possibly changed length, and any velocity unless one is given.
 */
export function expectedHit(at: number, slice: Slice, gain: number, options: ExpectedHitOptions = {}): FillHit {
  return {
    at: near(at),
    slice: { ...slice, dur: near(options.dur ?? slice.dur) },
    gain: near(gain),
    rate: near(options.rate ?? 1),
    ...(options.rateEnd === undefined ? {} : { rateEnd: near(options.rateEnd) }),
    reverse: options.reverse ?? false,
    voice: options.voice ?? slice.voice,
    vel: options.vel ?? (expect.any(Number) as unknown as number),
  };
}
