// @vitest-environment jsdom
import { act, renderHook, waitFor } from '@testing-library/react';
import { StrictMode, type ReactNode } from 'react';
import type { RateSetting } from '../../engine/audio/rates';
import { loadErrors } from './loopState';
import type { LoadRequest } from './types';
import { useLoop } from './useLoop';

const decodes = vi.hoisted(() => [] as { rate: number; resolve(b: AudioBuffer): void; reject(e: unknown): void }[]);
vi.mock('../../engine/audio/decodeAtRate.ts', () => ({
  decodeAtRate: (_bytes: unknown, rate: number) => new Promise<AudioBuffer>((resolve, reject) => decodes.push({ rate, resolve, reject })),
}));
vi.mock('../../engine/analysis/tempo.ts', () => ({ estimateTempo: () => 104 }));

/** A WAV header of the given rate: enough for the rate sniffer. */
function wavHeader(rate: number): Uint8Array {
  const bytes = new Uint8Array(44);
  const view = new DataView(bytes.buffer);
  bytes.set(new TextEncoder().encode('RIFF'), 0);
  view.setUint32(4, 36, true);
  bytes.set(new TextEncoder().encode('WAVEfmt '), 8);
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, 1, true);
  view.setUint32(24, rate, true);
  view.setUint32(28, rate * 2, true);
  view.setUint16(32, 2, true);
  view.setUint16(34, 16, true);
  bytes.set(new TextEncoder().encode('data'), 36);
  return bytes;
}

const audio = (sampleRate: number) => ({ sampleRate, duration: 2 }) as AudioBuffer;
const strict = ({ children }: { children: ReactNode }) => <StrictMode>{children}</StrictMode>;

function mount(request: LoadRequest | null, rate: RateSetting = 48000) {
  return renderHook(({ request, rate }) => useLoop(request, rate), { initialProps: { request, rate }, wrapper: strict });
}

beforeEach(() => {
  decodes.length = 0;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

describe('useLoop', () => {
  it('takes a request once by its id, also after it failed, and under StrictMode', async () => {
    const request: LoadRequest = { id: 1000001, name: 'Library loop', data: { kind: 'bytes', bytes: wavHeader(44100) }, bpm: null };
    const view = mount(request);
    expect(decodes).toHaveLength(1);
    expect(decodes[0].rate).toBe(48000);
    await act(async () => decodes[0].reject(new Error('bad bytes')));
    expect(view.result.current).toMatchObject({ errorText: loadErrors.request, loading: false, lastRequestId: 1000001 });
    view.rerender({ request: { ...request }, rate: 48000 });
    expect(decodes).toHaveLength(1);
    view.rerender({ request: { ...request, id: 1000002 }, rate: 48000 });
    expect(decodes).toHaveLength(2);
    expect(view.result.current.errorText).toBeNull();
  });

  it('takes decoded audio unchanged; a tempo that is no tempo is estimated', async () => {
    const buffer = audio(44100);
    const view = mount({ id: -1, name: 'Starter', data: { kind: 'audio', audio: buffer }, bpm: 0 });
    await waitFor(() => expect(view.result.current.loop).not.toBeNull());
    expect(decodes).toHaveLength(0);
    expect(view.result.current.loop).toMatchObject({
      loopBuffer: buffer,
      loopName: 'Starter',
      tempo: 104,
      tempoEstimated: true,
      sourceBytes: null,
    });
    view.rerender({ request: { id: -2, name: 'Other', data: { kind: 'audio', audio: buffer }, bpm: 97.5 }, rate: 48000 });
    await waitFor(() => expect(view.result.current.loop?.loopName).toBe('Other'));
    expect(view.result.current.loop).toMatchObject({ tempo: 97.5, tempoEstimated: false });
  });

  it('drops the result and the error of a load that a newer one overtook', async () => {
    const view = mount(null);
    act(() => void view.result.current.loadAudioFile({ name: 'first.wav', bytes: wavHeader(48000) }));
    await waitFor(() => expect(decodes).toHaveLength(1));
    act(() => void view.result.current.loadAudioFile({ name: 'second.wav', bytes: wavHeader(48000) }));
    await waitFor(() => expect(decodes).toHaveLength(2));
    await act(async () => decodes[1].resolve(audio(48000)));
    await act(async () => decodes[0].resolve(audio(48000)));
    await act(async () => decodes[0].reject(new Error('late')));
    expect(view.result.current.loop?.loopName).toBe('second.wav');
    expect(view.result.current).toMatchObject({ errorText: null, loading: false });
  });

  it('re-decodes a file when the working rate moves, and a newer file load wins over it', async () => {
    const view = mount(null, 48000);
    act(() => void view.result.current.loadAudioFile({ name: 'hi.wav', bytes: wavHeader(96000) }));
    await waitFor(() => expect(decodes).toHaveLength(1));
    expect(decodes[0].rate).toBe(48000);
    await act(async () => decodes[0].resolve(audio(48000)));
    expect(view.result.current.loop).toMatchObject({ sourceRate: 96000, tempoEstimated: true, tempo: 104 });

    view.rerender({ request: null, rate: 96000 });
    const redecode = decodes[decodes.length - 1];
    expect(redecode.rate).toBe(96000);
    expect(view.result.current.loading).toBe(true);
    const upRated = audio(96000);
    await act(async () => redecode.resolve(upRated));
    expect(view.result.current.loop).toMatchObject({ loopBuffer: upRated, loopName: 'hi.wav', sourceRate: 96000 });
    expect(view.result.current.loading).toBe(false);

    const count = decodes.length;
    view.rerender({ request: null, rate: 48000 });
    const overtaken = decodes[decodes.length - 1];
    expect(decodes.length).toBeGreaterThan(count);
    act(() => void view.result.current.loadAudioFile({ name: 'low.wav', bytes: wavHeader(44100) }));
    await waitFor(() => expect(decodes[decodes.length - 1]).not.toBe(overtaken));
    await act(async () => overtaken.resolve(audio(48000)));
    expect(view.result.current.loop?.loopBuffer).toBe(upRated);
    await act(async () => decodes[decodes.length - 1].resolve(audio(44100)));
    expect(view.result.current.loop).toMatchObject({ loopName: 'low.wav', sourceRate: 44100 });
  });

  it('a capped file does not re-decode when the setting moves above or to "source"', async () => {
    const view = mount(null, 96000);
    act(() => void view.result.current.loadAudioFile({ name: 'cd.wav', bytes: wavHeader(44100) }));
    await waitFor(() => expect(decodes).toHaveLength(1));
    expect(decodes[0].rate).toBe(44100);
    await act(async () => decodes[0].resolve(audio(44100)));
    view.rerender({ request: null, rate: 48000 });
    view.rerender({ request: null, rate: 'source' });
    expect(decodes).toHaveLength(1);
    expect(view.result.current.workingRate).toBe(44100);
  });

  it('a failed re-decode keeps the buffer and says so', async () => {
    const view = mount(null, 48000);
    act(() => void view.result.current.loadAudioFile({ name: 'hi.wav', bytes: wavHeader(96000) }));
    await waitFor(() => expect(decodes).toHaveLength(1));
    const first = audio(48000);
    await act(async () => decodes[0].resolve(first));
    view.rerender({ request: null, rate: 88200 });
    await act(async () => decodes[decodes.length - 1].reject(new Error('no')));
    expect(view.result.current).toMatchObject({ errorText: loadErrors.redecode, loading: false });
    expect(view.result.current.loop?.loopBuffer).toBe(first);
  });
});
