// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import type { LoadRequest } from '../fills/types';
import type { CatalogueAsset } from '../library/catalogue';
import { useLibraryPick } from './useLibraryPick';

describe('useLibraryPick', () => {
  afterEach(() => vi.unstubAllGlobals());

  function pickWith(fetchImpl: (url: string) => Promise<Response>) {
    const fetched: string[] = [];
    vi.stubGlobal('fetch', (url: string) => {
      fetched.push(url);
      return fetchImpl(url);
    });
    const requests: LoadRequest[] = [];
    const statuses: string[] = [];
    const showFills = vi.fn();
    const { result } = renderHook(() =>
      useLibraryPick(
        (r) => requests.push(r),
        (s) => statuses.push(s),
        showFills,
      ),
    );
    const pick = (asset: Omit<CatalogueAsset, 'type'>) => act(() => result.current({ type: 'audio', ...asset }));
    return { pick, fetched, requests, statuses, showFills };
  }

  it('hands over the undecoded preview with a new id for every pick', async () => {
    const { pick, fetched, requests, statuses, showFills } = pickWith(async () => new Response(new Uint8Array([1, 2, 3])));
    const asset = { id: 42, title: 'Dusty Break', filename: 'dusty.wav', bpm: 92 };
    await pick(asset);
    await pick(asset);
    await pick({ id: 'a/../b', filename: 'untitled.wav' });
    expect(fetched).toEqual([
      'orrestapi/assets/42/preview-audio',
      'orrestapi/assets/42/preview-audio',
      'orrestapi/assets/a%2F..%2Fb/preview-audio',
    ]);
    expect(requests.map(({ id, name, bpm }) => ({ id, name, bpm }))).toEqual([
      { id: 1_000_001, name: 'Dusty Break', bpm: 92 },
      { id: 1_000_002, name: 'Dusty Break', bpm: 92 },
      { id: 1_000_003, name: 'untitled.wav', bpm: undefined },
    ]);
    expect(requests[0].data).toEqual({ kind: 'bytes', bytes: new Uint8Array([1, 2, 3]).buffer });
    expect(statuses.slice(0, 2)).toEqual(['loading that loop…', 'Dusty Break — from the Orrest']);
    expect(showFills).toHaveBeenCalledTimes(3);
  });

  it('keeps the loaded loop when the preview cannot be fetched', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { pick, requests, statuses, showFills } = pickWith(() => Promise.reject(new TypeError('offline')));
    await pick({ id: 7, filename: 'x.wav' });
    expect(requests).toEqual([]);
    expect(statuses).toEqual(['loading that loop…', "couldn't load that loop"]);
    expect(showFills).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith('orrest load failed:', expect.any(TypeError));
    error.mockRestore();
  });
});
