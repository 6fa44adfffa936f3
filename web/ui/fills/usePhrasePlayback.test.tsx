// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import type { Phrase } from '../../engine/types.ts';
import type { BuiltFill } from './types.ts';
import { usePhrasePlayback } from './usePhrasePlayback';

/** Records what the hook asks of its audio context; a source ends when the test says so. */
class FakeContext {
  static made: FakeContext[] = [];
  state: 'running' | 'suspended' = 'running';
  currentTime = 0;
  destination = {};
  sources: { onended: (() => void) | null }[] = [];
  constructor() {
    FakeContext.made.push(this);
  }
  suspend() {
    this.state = 'suspended';
    return Promise.resolve();
  }
  resume() {
    this.state = 'running';
    return Promise.resolve();
  }
  createBufferSource() {
    const source = { buffer: null, loop: false, loopStart: 0, loopEnd: 0, onended: null, connect() {}, start() {}, stop() {} };
    this.sources.push(source);
    return source;
  }
}

const phrase = { totalSec: 4, fillStart: 2 } as unknown as Phrase;
const audio = { duration: 4 } as AudioBuffer;
const fill = { id: 'f1', final: audio, phrase } as unknown as BuiltFill;

beforeEach(() => {
  FakeContext.made = [];
  vi.stubGlobal('AudioContext', FakeContext);
});
afterEach(() => vi.unstubAllGlobals());

describe('usePhrasePlayback', () => {
  it('lets the audio context rest whenever nothing is left to play, and wakes it for the next sound', () => {
    const inputs = { phraseAudio: audio, selectedPhrase: phrase, selectedFillId: 'f1', loopBuffer: audio };
    const view = renderHook((props) => usePhrasePlayback(props), { initialProps: inputs });

    act(() => view.result.current.togglePhrase());
    const context = FakeContext.made[0];
    expect(context.state).toBe('running');
    act(() => view.result.current.togglePhrase());
    expect(context.state).toBe('suspended');

    act(() => view.result.current.auditionFill(fill));
    expect(context.state).toBe('running');
    act(() => context.sources.at(-1)!.onended!());
    expect(context.state).toBe('suspended');

    act(() => view.result.current.togglePhrase());
    view.rerender({ ...inputs, loopBuffer: { duration: 2 } as AudioBuffer });
    expect(view.result.current.playing).toBe(false);
    expect(context.state).toBe('suspended');
  });
});
