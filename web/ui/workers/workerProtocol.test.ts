import { answer, serveJobs, type JobRequest, type WorkerReply } from './workerProtocol';

const rate = 8000;
const clicks = Float32Array.from({ length: rate * 2 }, (_, i) => (i % (rate / 2) === 0 ? 1 : 0));

describe('the worker side of the engine', () => {
  it.each([
    ['a job that does not exist', { id: 1, name: 'render', args: {} }, 'RangeError: no engine job render'],
    ['arguments that are not audio', { id: 3, name: 'onsets', args: { audio: null } }, 'TypeError'],
  ])('answers %s with the error, by the job id', (_label, request, error) => {
    const { reply, transfer } = answer(request as JobRequest);
    expect(reply).toMatchObject({ id: request.id });
    expect('error' in reply && reply.error.startsWith(error)).toBe(true);
    expect(transfer).toEqual([]);
  });

  it('hands a result’s sample arrays back by transfer, the mix it was given among them', () => {
    const audio = { sampleRate: rate, mono: clicks.slice() };
    const { reply, transfer } = answer({ id: 4, name: 'onsets', args: { audio } });
    expect(reply).toMatchObject({ id: 4, result: { found: { fluxHopSec: 256 / rate } } });
    const result = (reply as { result: { found: { flux: Float64Array }; mono: Float32Array } }).result;
    expect(result.mono).toBe(audio.mono);
    expect(transfer).toEqual([result.found.flux.buffer, audio.mono.buffer]);
  });

  it('says it is ready first, then answers each message', () => {
    const sent: WorkerReply[] = [];
    const scope = { onmessage: null as ((event: MessageEvent<JobRequest>) => void) | null, postMessage: (m: WorkerReply) => sent.push(m) };
    serveJobs(scope);
    scope.onmessage?.({
      data: { id: 7, name: 'onsets', args: { audio: { sampleRate: rate, mono: clicks.slice() } } },
    } as MessageEvent<JobRequest>);
    expect(sent[0]).toEqual({ ready: true });
    expect(sent[1]).toMatchObject({ id: 7, result: { found: { fluxHopSec: 256 / rate } } });
  });
});
