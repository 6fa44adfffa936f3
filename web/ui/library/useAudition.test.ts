// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { restBeforeReleasingMs } from '../shell/soundRest';
import { previewAudioUrl } from './catalogueEndpoints';
import { useAudition } from './useAudition';

/** Records what the hook does with its element; the media itself is not played. */
class FakeAudio {
  static made: FakeAudio[] = [];
  src = '';
  loop = false;
  paused = true;
  currentTime = 0;
  loads = 0;
  constructor() {
    FakeAudio.made.push(this);
  }
  play() {
    this.paused = false;
    return Promise.resolve();
  }
  pause() {
    this.paused = true;
  }
  removeAttribute(name: string) {
    if (name === 'src') this.src = '';
  }
  load() {
    this.loads++;
  }
}

const api = 'http://127.0.0.1:9/api';
const kick = { id: 7, type: 'audio', filename: 'kick.wav' };
const hats = { id: 8, type: 'audio', filename: 'hats.wav' };
const space = () => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { code: 'Space', shiftKey: true })));

beforeEach(() => {
  FakeAudio.made = [];
  vi.stubGlobal('Audio', FakeAudio);
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('useAudition', () => {
  it('lets go of a preview paused longer than a listening pause and resumes it where it stood', () => {
    const { result } = renderHook(() => useAudition(api));
    act(() => result.current.toggleAudition(kick));
    const [audio] = FakeAudio.made;
    audio.currentTime = 1.5;
    act(() => result.current.toggleAudition(kick));
    act(() => vi.advanceTimersByTime(restBeforeReleasingMs));
    expect(audio).toMatchObject({ paused: true, src: '', loads: 1 });

    space();
    expect(audio).toMatchObject({ paused: false, src: previewAudioUrl(kick, api), currentTime: 1.5 });
    expect(result.current.playingAssetId).toBe(kick.id);
  });

  it('keeps a preview that plays again within the rest, and a new pick plays from its start', () => {
    const { result } = renderHook(() => useAudition(api));
    act(() => result.current.toggleAudition(kick));
    const [audio] = FakeAudio.made;
    act(() => result.current.stopAudition());
    act(() => vi.advanceTimersByTime(restBeforeReleasingMs - 1));
    space();
    act(() => vi.advanceTimersByTime(restBeforeReleasingMs));
    expect(audio).toMatchObject({ paused: false, src: previewAudioUrl(kick, api), loads: 0 });

    act(() => result.current.toggleAudition(kick));
    act(() => vi.advanceTimersByTime(restBeforeReleasingMs));
    act(() => result.current.toggleAudition(hats));
    expect(audio).toMatchObject({ paused: false, src: previewAudioUrl(hats, api) });
    expect(FakeAudio.made).toHaveLength(1);
  });
});
