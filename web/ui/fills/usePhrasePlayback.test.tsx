// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { StrictMode, type ReactNode } from 'react';
import { phrase } from '../../test/fixtures/render/phrases';
import type { BuiltFill } from './types';
import { restBeforeReleasingMs } from '../shell/soundRest';
import { usePhrasePlayback } from './usePhrasePlayback';

class FakeSource {
  onended: (() => void) | null = null;
  stopped = false;
  connect() {}
  start() {}
  stop() {
    this.stopped = true;
  }
}

/** Records what the hook asks of its audio context; a source ends when the test says so. */
class FakeContext {
  static made: FakeContext[] = [];
  state: 'running' | 'suspended' = 'running';
  currentTime = 0;
  destination = {};
  closed = false;
  sources: FakeSource[] = [];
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
  close() {
    this.closed = true;
    return Promise.resolve();
  }
  createBufferSource() {
    const source = new FakeSource();
    this.sources.push(source);
    return source;
  }
}

beforeEach(() => {
  FakeContext.made = [];
  vi.stubGlobal('AudioContext', FakeContext);
});
afterEach(() => vi.unstubAllGlobals());

const strict = ({ children }: { children: ReactNode }) => <StrictMode>{children}</StrictMode>;
const buffer = {} as AudioBuffer;
const selectedPhrase = phrase(120, 1, []);
const fill = { id: 'roll', phrase: selectedPhrase, final: buffer } as BuiltFill;

describe('usePhrasePlayback', () => {
  it('plays the phrase and a fill audition on one context, one silencing the other, and closes it on unmount', () => {
    const { result, unmount } = renderHook(
      () => usePhrasePlayback({ phraseAudio: buffer, selectedPhrase, selectedFillId: 'roll', loopBuffer: buffer }),
      { wrapper: strict },
    );
    act(() => result.current.togglePhrase());
    expect(result.current.playing).toBe(true);

    act(() => result.current.auditionFill(fill));
    expect(result.current.playing).toBe(false);
    expect(result.current.auditionFillId).toBe('roll');

    act(() => result.current.togglePhrase());
    expect(result.current.auditionFillId).toBeNull();

    const [context] = FakeContext.made;
    expect(FakeContext.made).toHaveLength(1);
    expect(context.sources.map((s) => s.stopped)).toEqual([true, true, false]);

    unmount();
    expect(context.closed).toBe(true);
    expect(context.sources.every((s) => s.stopped)).toBe(true);
  });

  it('lets the audio context rest whenever nothing is left to play, and wakes it for the next sound', () => {
    const inputs = { phraseAudio: buffer, selectedPhrase, selectedFillId: 'roll', loopBuffer: buffer };
    const view = renderHook((props) => usePhrasePlayback(props), { initialProps: inputs });

    act(() => view.result.current.togglePhrase());
    const [context] = FakeContext.made;
    expect(context.state).toBe('running');
    act(() => view.result.current.togglePhrase());
    expect(context.state).toBe('suspended');

    act(() => view.result.current.auditionFill(fill));
    expect(context.state).toBe('running');
    act(() => context.sources.at(-1)!.onended!());
    expect(context.state).toBe('suspended');

    act(() => view.result.current.togglePhrase());
    expect(context.state).toBe('running');
    view.rerender({ ...inputs, loopBuffer: {} as AudioBuffer });
    expect(view.result.current.playing).toBe(false);
    expect(context.state).toBe('suspended');
  });

  it('closes a context that rested longer than a listening pause, and makes a new one for the next sound', () => {
    vi.useFakeTimers();
    try {
      const { result } = renderHook(() =>
        usePhrasePlayback({ phraseAudio: buffer, selectedPhrase, selectedFillId: 'roll', loopBuffer: buffer }),
      );
      act(() => result.current.togglePhrase());
      act(() => result.current.togglePhrase());
      act(() => vi.advanceTimersByTime(restBeforeReleasingMs - 1));
      act(() => result.current.auditionFill(fill));
      act(() => vi.advanceTimersByTime(restBeforeReleasingMs));
      const [first] = FakeContext.made;
      expect(first.closed).toBe(false);
      expect(first.state).toBe('running');

      act(() => first.sources.at(-1)!.onended!());
      act(() => vi.advanceTimersByTime(restBeforeReleasingMs));
      expect(first.closed).toBe(true);

      act(() => result.current.togglePhrase());
      expect(result.current.playing).toBe(true);
      expect(FakeContext.made).toHaveLength(2);
      expect(FakeContext.made[1].sources).toHaveLength(1);
    } finally {
      vi.useRealTimers();
    }
  });
});
