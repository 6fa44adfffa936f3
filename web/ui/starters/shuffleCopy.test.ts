import { shuffleCopy } from './shuffleCopy';

describe('shuffleCopy', () => {
  const list = ['a', 'b', 'c', 'd'] as const;

  it.each([
    ['always 0: every element swaps with the first', () => 0, ['b', 'c', 'd', 'a']],
    ['just under 1: every element stays', () => 0.999999, ['a', 'b', 'c', 'd']],
  ])('draws j = floor(r × (i + 1)) from the top down (%s)', (_, random, expected) => {
    expect(shuffleCopy(list, random)).toEqual(expected);
  });

  it('leaves its input alone and keeps every element', () => {
    const input = Array.from({ length: 10 }, (_, i) => i);
    const shuffled = shuffleCopy(input);
    expect(input).toEqual(Array.from({ length: 10 }, (_, i) => i));
    expect(shuffled).not.toBe(input);
    expect([...shuffled].sort((x, y) => x - y)).toEqual(input);
  });

  it('puts each of ten elements first about equally often', () => {
    const firsts = new Array(10).fill(0);
    const input = Array.from({ length: 10 }, (_, i) => i);
    for (let run = 0; run < 20000; run++) firsts[shuffleCopy(input)[0]]++;
    for (const count of firsts) expect(Math.abs(count - 2000)).toBeLessThan(250);
  });
});
