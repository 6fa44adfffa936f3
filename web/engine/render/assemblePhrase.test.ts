import { assemblePhrase, phraseShape } from './assemblePhrase';
import { bar, constant, lastAudible, phrase, rate } from '../../test/fixtures/render/phrases';
import { nodeAudio } from '../../test/fixtures/render/nodeAudio';

const unit = 96000; // one bar at 120 BPM
const renderFrames = 115200;
const silentRender = bar(nodeAudio, [constant(0, renderFrames), constant(0, renderFrames)]);
const raised = (e: number, fade: number) => 0.5 - 0.5 * Math.cos((Math.PI * e) / fade);

describe('assemblePhrase', () => {
  it('lays the plain bar, then the render cut at the phrase end, each faded at both ends', () => {
    const source = bar(nodeAudio, [constant(0.5, unit), constant(0.4, unit)]);
    const render = bar(nodeAudio, [constant(0.25, renderFrames), constant(0.2, renderFrames)]);
    const out = assemblePhrase(source, render, phrase(120, 1.5, []), nodeAudio);
    expect([out.numberOfChannels, out.length, out.sampleRate]).toEqual([2, 2 * unit, rate]);
    const left = out.getChannelData(0);
    // Loud starts fade in over 1 ms (48 frames); steady ends fade out over 30 ms (1440 frames).
    expect(left[0]).toBe(0);
    expect(left[24]).toBeCloseTo(0.25, 6);
    expect(left[48]).toBe(0.5);
    expect(left[unit - 1 - 1440]).toBe(0.5);
    expect(left[unit - 1 - 720]).toBeCloseTo(0.25, 6);
    expect(left[unit - 1]).toBe(0);
    expect(left[unit + 48]).toBe(0.25);
    expect(left[2 * unit - 1 - 720]).toBeCloseTo(0.125, 6);
    expect(left[2 * unit - 1]).toBe(0);
    expect(out.getChannelData(1)[unit / 2]).toBeCloseTo(0.4, 6);
    expect(out.getChannelData(1)[unit + unit / 2]).toBeCloseTo(0.2, 6);
  });

  it.each([
    { name: 'a loud first hit', start: 0.8, fade: 48 },
    { name: 'a quiet start', start: 0.01, fade: 5 },
  ])('$name fades in over $fade frames', ({ start, fade }) => {
    const channel = constant(0.8, unit);
    channel.fill(start, 0, 240);
    const out = assemblePhrase(bar(nodeAudio, [channel]), silentRender, phrase(120, 2, []), nodeAudio).getChannelData(0);
    expect(out[fade - 1]).toBeCloseTo(Math.fround(start) * raised(fade - 1, fade), 6);
    expect(out[fade]).toBe(Math.fround(start));
  });

  it.each([
    { name: 'an exact one-bar excerpt runs to its end', frames: unit, truncated: false, playable: 2, end: unit },
    { name: 'a longer bar rings 0.12 s past the bar', frames: 1.2 * unit, truncated: false, playable: 2, end: unit + 5760 },
    { name: 'a truncated source stops at the bar', frames: 2.4 * unit, truncated: true, playable: 2, end: unit },
    { name: 'an early downbeat ends the copy before it', frames: 2.4 * unit, truncated: true, playable: 1.979, end: 94992 },
    { name: 'an early downbeat still rings', frames: 1.2 * unit, truncated: false, playable: 1.979, end: 94992 + 5760 },
  ])('the plain bar: $name', ({ frames, truncated, playable, end }) => {
    const source = bar(nodeAudio, [constant(0.5, frames)]);
    const fill = phrase(120, 2, [], { truncated, unitPlayable: playable });
    const out = assemblePhrase(source, silentRender, fill, nodeAudio).getChannelData(0);
    expect(out[end - 1441]).toBe(0.5);
    expect(out[end - 1 - 720]).toBeCloseTo(0.25, 6);
    expect(lastAudible(out, 0)).toBe(end - 2);
  });

  it('scales the whole phrase down to a 0.99 peak', () => {
    const source = bar(nodeAudio, [constant(1.5, unit)]);
    const render = bar(nodeAudio, [constant(0.5, renderFrames)]);
    const out = assemblePhrase(source, render, phrase(120, 2, []), nodeAudio).getChannelData(0);
    expect(out[unit / 2]).toBeCloseTo(0.99, 6);
    expect(out[unit + unit / 2]).toBeCloseTo(0.33, 6);
  });

  it.each([
    { name: 'a mono bar gives a mono phrase', levels: [0.4], render: [0.3], expected: [0.4] },
    {
      name: 'a four-channel bar: the plain bar takes its first two channels',
      levels: [0.1, 0.2, 0.3, 0.4],
      render: [0.2, 0.3],
      expected: [0.1, 0.2],
    },
  ])('$name', ({ levels, render, expected }) => {
    const source = bar(
      nodeAudio,
      levels.map((level) => constant(level, unit)),
    );
    const rendered = bar(
      nodeAudio,
      render.map((level) => constant(level, renderFrames)),
    );
    const out = assemblePhrase(source, rendered, phrase(120, 2, []), nodeAudio);
    expect(out.numberOfChannels).toBe(expected.length);
    expected.forEach((level, c) => {
      expect(out.getChannelData(c)[unit / 2]).toBeCloseTo(level, 6);
      expect(out.getChannelData(c)[unit + unit / 2]).toBeCloseTo(render[c], 6);
    });
  });

  it.each([
    { name: 'a stereo bar', levels: [0.5, 0.4] },
    { name: 'a four-channel bar', levels: [0.1, 0.2, 0.3, 0.4] },
  ])('$name: a silent buffer of the phrase shape made ahead is written as a new one would be', ({ levels }) => {
    const source = bar(
      nodeAudio,
      levels.map((level) => constant(level, unit)),
    );
    const render = bar(nodeAudio, [constant(0.25, renderFrames), constant(0.2, renderFrames)]);
    const fill = phrase(120, 1.5, []);
    const silent = new nodeAudio.AudioBuffer(phraseShape(source, fill.totalSec));
    const made = assemblePhrase(source, render, fill, nodeAudio);
    expect(assemblePhrase(source, render, fill, nodeAudio, silent)).toBe(silent);
    expect([silent.numberOfChannels, silent.length, silent.sampleRate]).toEqual([made.numberOfChannels, made.length, made.sampleRate]);
    for (let c = 0; c < made.numberOfChannels; c++) {
      const expected = made.getChannelData(c);
      expect(silent.getChannelData(c).findIndex((v, i) => v !== expected[i])).toBe(-1);
    }
  });
});
