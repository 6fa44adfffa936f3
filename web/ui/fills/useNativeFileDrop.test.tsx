// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { dropTexts } from './dropRules';
import { loadErrors } from './loopState';
import { useNativeFileDrop } from './useNativeFileDrop';

type Listener = (payload: unknown) => void;

function fakeBackend() {
  const listeners = new Map<string, Listener>();
  window.__JUCE__ = {
    backend: {
      addEventListener: (id: string, fn: Listener) => (listeners.set(id, fn), id),
      removeEventListener: (id: unknown) => void listeners.delete(id as string),
      emitEvent: () => {},
      emitEventJson: () => {},
    },
  };
  return { send: (id: string, payload: unknown) => act(async () => listeners.get(id)?.(payload)), listeners };
}

function mount() {
  const loaded: { name: string; bytes: unknown }[] = [];
  const refused: string[] = [];
  const loadFile = (file: { name: string; bytes: unknown } | File) => void loaded.push(file as { name: string; bytes: unknown });
  const refuse = (text: string) => void refused.push(text);
  const hook = renderHook(() => useNativeFileDrop(loadFile, refuse));
  return { hook, loaded, refused };
}

const wav = { name: 'take.wav', path: '/dropped/x/1', type: 'audio/wav' };
const midi = { name: 'groove.mid', path: '/dropped/x/0', type: 'audio/midi' };

afterEach(() => {
  delete window.__JUCE__;
  vi.unstubAllGlobals();
});

describe('files dropped on the window from the desktop', () => {
  it('highlights while a file drag is over the window', async () => {
    const native = fakeBackend();
    const { hook } = mount();
    await native.send('hyFileDrag', { over: true });
    expect(hook.result.current).toBe(true);
    await native.send('hyFileDrag', { over: false });
    expect(hook.result.current).toBe(false);
  });

  it('fetches the first audio file and loads its bytes under its name, MIDI passed over', async () => {
    const native = fakeBackend();
    const fetched: string[] = [];
    vi.stubGlobal('fetch', async (path: string) => (fetched.push(path), new Response(new Uint8Array([1, 2, 3]))));
    const { loaded, refused } = mount();
    await native.send('hyFileDrop', { files: [midi, wav] });
    expect(fetched).toEqual(['/dropped/x/1']);
    expect(loaded.map((f) => [f.name, [...new Uint8Array(f.bytes as ArrayBuffer)]])).toEqual([['take.wav', [1, 2, 3]]]);
    expect(refused).toEqual([]);
  });

  it.each([
    ['only MIDI', { files: [midi] }, dropTexts.midiDropped],
    ['no audio', { files: [{ name: 'notes.txt', path: '/dropped/x/0', type: 'text/plain' }] }, dropTexts.notAudio],
    ['a damaged payload', { files: 'nope' }, dropTexts.notAudio],
  ])('refuses %s with the page drop texts', async (_name, payload, text) => {
    const native = fakeBackend();
    const { loaded, refused } = mount();
    await native.send('hyFileDrop', payload);
    expect(loaded).toEqual([]);
    expect(refused).toEqual([text]);
  });

  it('says the file could not be read when its bytes are gone', async () => {
    const native = fakeBackend();
    vi.stubGlobal('fetch', async () => new Response(null, { status: 404 }));
    const { refused } = mount();
    await native.send('hyFileDrop', { files: [wav] });
    expect(refused).toEqual([loadErrors.file]);
  });

  it('stops listening when the screen goes', () => {
    const native = fakeBackend();
    mount().hook.unmount();
    expect(native.listeners.size).toBe(0);
  });
});
