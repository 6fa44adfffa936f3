import { selectedOfRun } from './selection';
import type { BuiltFill } from './types';

describe('the selected fill', () => {
  const bar = {} as AudioBuffer;
  const fills = [{ id: 'a' }, { id: 'b' }] as BuiltFill[];

  it('is the built record of the run on the current bar', () => {
    expect(selectedOfRun(fills, bar, bar, 'b')).toBe(fills[1]);
    expect(selectedOfRun(fills, bar, bar, 'c')).toBeNull();
  });

  it("is none while only another bar's run is on screen", () => {
    expect(selectedOfRun(fills, bar, {} as AudioBuffer, 'a')).toBeNull();
    expect(selectedOfRun(fills, bar, null, 'a')).toBeNull();
  });
});
