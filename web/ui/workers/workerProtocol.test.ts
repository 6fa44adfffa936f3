import { detectOnsetsInMono } from '../../engine/analysis/onsets';
import { warmUpMix } from './warmUp';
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

  // A job that comes while it warms up waits for one round at most, and the rounds stop.
  it.each([
    { label: 'no job comes', jobAt: null, rounds: [0, 1, 2] },
    { label: 'a job comes before the first round', jobAt: -1, rounds: [] },
    { label: 'a job comes during the first round', jobAt: 0, rounds: [0] },
  ])('warms up after saying ready, a round a task, until a job comes: $label', async ({ jobAt, rounds }) => {
    const sent: WorkerReply[] = [];
    const scope = { onmessage: null as ((event: MessageEvent<JobRequest>) => void) | null, postMessage: (m: WorkerReply) => sent.push(m) };
    const job = () =>
      scope.onmessage?.({
        data: { id: 9, name: 'onsets', args: { audio: { sampleRate: rate, mono: clicks.slice() } } },
      } as MessageEvent<JobRequest>);
    const ran: number[] = [];
    const warmUp = [0, 1, 2].map((n) => () => {
      ran.push(n);
      if (n === jobAt) job();
    });

    const warming = serveJobs(scope, warmUp);
    expect(ran).toEqual([]);
    if (jobAt === -1) job();
    await warming;

    expect(ran).toEqual(rounds);
    expect(sent[0]).toEqual({ ready: true });
    expect(sent.slice(1)).toEqual(jobAt === null ? [] : [expect.objectContaining({ id: 9, result: expect.anything() })]);
  });

  it('warms up on a made-up loop with hits of every voice', () => {
    const voices = new Set(detectOnsetsInMono(warmUpMix(), 48000).onsets.flatMap((onset) => onset.voices));
    expect([...voices].sort()).toEqual(['high', 'low', 'mid']);
  });
});
