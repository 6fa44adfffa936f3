import { selectedOfRun } from './selection';
import type { BuiltFill } from './types';

describe('the selected fill', () => {
  const bar = {} as AudioBuffer;
  const fills = [{ id: 'a' }, { id: 'b' }] as BuiltFill[];

  it('is the built record of the run on screen, whichever bar is picked now', () => {
    expect(selectedOfRun({ fills, barAudio: bar }, 'b')).toBe(fills[1]);
    expect(selectedOfRun({ fills, barAudio: bar }, 'c')).toBeNull();
  });

  it('is none before any run has published', () => {
    expect(selectedOfRun({ fills: [], barAudio: null }, 'a')).toBeNull();
  });
});
