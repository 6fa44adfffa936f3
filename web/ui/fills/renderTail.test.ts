import { plainAudio } from '../../engine/analysis/plainAudio';
import { tailOf } from './renderTail';

describe('the tail of a render', () => {
  const render = plainAudio([Float32Array.from({ length: 10 }, (_, i) => i), Float32Array.from({ length: 10 }, (_, i) => -i)], 4);

  it.each([
    [0, 0, 10],
    [1.1, 4, 6],
    [2.4, 9, 1],
    [9, 9, 1],
  ])('from %s s starts at frame %s and holds %s frames of every channel', (fromSec, first, length) => {
    const tail = tailOf(render, fromSec);
    expect(tail).toMatchObject({ sampleRate: 4, numberOfChannels: 2, length, duration: length / 4 });
    expect(Array.from(tail.getChannelData(0))).toEqual(Array.from({ length }, (_, i) => first + i));
    expect(tail.getChannelData(1)[0]).toBe(first === 0 ? -0 : -first);
  });
});
