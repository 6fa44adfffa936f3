import { subBuffer, subView } from './subBuffer';
import { bar, rate } from '../../test/fixtures/render/phrases';
import { nodeAudio } from '../../test/fixtures/render/nodeAudio';

// 2.5 s of stereo audio; frame i holds i + 1 on the left and -(i + 1) on the right.
const frames = 120000;
const source = bar(nodeAudio, [
  Float32Array.from({ length: frames }, (_, i) => i + 1),
  Float32Array.from({ length: frames }, (_, i) => -(i + 1)),
]);

const cases = [
  { name: '2.0 to 3.0 s: cut at the buffer end', from: 2, to: 3, length: 24000, first: 96001 },
  { name: '3.0 to 4.0 s: one silent frame', from: 3, to: 4, length: 1, first: 0 },
  { name: 'toSec before fromSec: one frame', from: 1, to: 0.5, length: 1, first: 48001 },
  { name: 'before the start: from frame 0', from: -1, to: 0.001, length: 48, first: 1 },
  { name: 'a part-frame end rounds up', from: 0, to: 1.5 / rate, length: 2, first: 1 },
];

describe('subBuffer', () => {
  it.each(cases)('$name', ({ from, to, length, first }) => {
    const out = subBuffer(source, from, to, nodeAudio);
    expect([out.numberOfChannels, out.sampleRate, out.length]).toEqual([2, rate, length]);
    expect(out.getChannelData(0)[0]).toBe(first);
    expect(out.getChannelData(1)[0]).toBe(first === 0 ? 0 : -first);
    expect(out.getChannelData(0)[length - 1]).toBe(first === 0 ? 0 : first + length - 1);
  });
});

describe('subView', () => {
  it.each(cases)('$name: the frames of subBuffer', ({ from, to }) => {
    const view = subView(source, from, to, nodeAudio);
    const copy = subBuffer(source, from, to, nodeAudio);
    expect([view.numberOfChannels, view.sampleRate, view.length, view.duration]).toEqual([2, rate, copy.length, copy.duration]);
    for (let c = 0; c < 2; c++) expect(Array.from(view.getChannelData(c))).toEqual(Array.from(copy.getChannelData(c)));
  });
});
