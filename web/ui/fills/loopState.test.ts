import {
  givenTempo,
  initialLoopState,
  loadErrors,
  loopReducer,
  loopTempo,
  needsRedecode,
  shouldTakeRequest,
  type LoadedLoop,
  type LoopAction,
  type LoopState,
} from './loopState';

const buffer = (sampleRate: number) => ({ sampleRate }) as AudioBuffer;
const loop = (name: string, sampleRate = 48000, sourceBytes: Uint8Array | null = null): LoadedLoop => ({
  loopBuffer: buffer(sampleRate),
  loopName: name,
  tempo: 120,
  tempoEstimated: false,
  sourceBytes,
  sourceRate: sourceBytes ? sampleRate : null,
});

const run = (actions: LoopAction[], from: LoopState = initialLoopState) => actions.reduce(loopReducer, from);

describe('loop state', () => {
  it('drops the result, error and end of every load but the latest started', () => {
    const state = run([
      { type: 'fileStarted', token: 1 },
      { type: 'requestStarted', token: 2, id: 7 },
      { type: 'loaded', token: 1, loop: loop('old') },
      { type: 'failed', token: 1, text: loadErrors.file },
      { type: 'finished', token: 1 },
    ]);
    expect(state).toMatchObject({ loop: null, errorText: null, loading: true, loadToken: 2, lastRequestId: 7 });
    const landed = run(
      [
        { type: 'loaded', token: 2, loop: loop('new') },
        { type: 'finished', token: 2 },
      ],
      state,
    );
    expect(landed).toMatchObject({ loop: { loopName: 'new' }, loading: false });
  });

  it('keeps the previous loop on a failure and shows the error', () => {
    const loaded = run([
      { type: 'fileStarted', token: 1 },
      { type: 'loaded', token: 1, loop: loop('kept') },
      { type: 'finished', token: 1 },
    ]);
    const failed = run(
      [
        { type: 'requestStarted', token: 2, id: 3 },
        { type: 'failed', token: 2, text: loadErrors.request },
        { type: 'finished', token: 2 },
      ],
      loaded,
    );
    expect(failed).toMatchObject({ loop: { loopName: 'kept' }, errorText: loadErrors.request, loading: false });
  });

  it('clears the error when a load starts, not when a re-decode starts', () => {
    const withError = run([{ type: 'error', text: 'refused' }]);
    expect(run([{ type: 'redecodeStarted', token: 1 }], withError).errorText).toBe('refused');
    expect(run([{ type: 'fileStarted', token: 1 }], withError).errorText).toBeNull();
    expect(run([{ type: 'requestStarted', token: 1, id: 1 }], withError).errorText).toBeNull();
  });

  it('a re-decode replaces only the buffer', () => {
    const bytes = new Uint8Array(4);
    const loaded = run([
      { type: 'fileStarted', token: 1 },
      { type: 'loaded', token: 1, loop: loop('file.wav', 96000, bytes) },
    ]);
    const next = buffer(48000);
    const state = run(
      [
        { type: 'redecodeStarted', token: 2 },
        { type: 'redecoded', token: 2, loopBuffer: next },
      ],
      loaded,
    );
    expect(state.loop).toEqual({ ...loaded.loop, loopBuffer: next });
    expect(
      run(
        [
          { type: 'redecodeStarted', token: 2 },
          { type: 'fileStarted', token: 3 },
          { type: 'redecoded', token: 2, loopBuffer: next },
        ],
        loaded,
      ).loop,
    ).toBe(loaded.loop);
  });

  it('takes a request once, by its id', () => {
    const request = { id: -3, name: 'Starter', data: { kind: 'bytes' as const, bytes: new Uint8Array() } };
    expect(shouldTakeRequest(request, null)).toBe(true);
    expect(shouldTakeRequest(request, -3)).toBe(false);
    expect(shouldTakeRequest({ ...request, id: -4 }, -3)).toBe(true);
    expect(shouldTakeRequest(null, null)).toBe(false);
  });

  it.each([
    [97.5, 97.5],
    [0, null],
    [-120, null],
    [Number.NaN, null],
    [Number.POSITIVE_INFINITY, null],
    [1e308, null],
    [100000, null],
    [1e-300, null],
    [19.9, null],
    [20, 20],
    [999, 999],
    [1000, null],
    [null, null],
    [undefined, null],
  ])('a request tempo of %s is used as %s', (bpm, expected) => {
    expect(givenTempo(bpm)).toBe(expected);
  });

  it('estimates a missing tempo and falls back to 90 BPM', () => {
    expect(loopTempo(97.5, () => 120)).toEqual({ tempo: 97.5, tempoEstimated: false });
    expect(loopTempo(null, () => 104)).toEqual({ tempo: 104, tempoEstimated: true });
    expect(loopTempo(null, () => null)).toEqual({ tempo: 90, tempoEstimated: true });
  });

  it('re-decodes only a file whose buffer is not at the working rate', () => {
    expect(needsRedecode(loop('file.wav', 48000, new Uint8Array(4)), 96000)).toBe(true);
    expect(needsRedecode(loop('file.wav', 44100, new Uint8Array(4)), 44100)).toBe(false);
    expect(needsRedecode(loop('starter', 48000), 96000)).toBe(false);
    expect(needsRedecode(null, 96000)).toBe(false);
  });
});
