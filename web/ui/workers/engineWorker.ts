// One engine worker as the page sees it. The bundle is one script, so the
// worker is that same script started again (here: this module), which serves
// jobs when it finds itself in a worker scope. Where no worker can start, the
// jobs run in the page, with the same results.
import { engineJobs, type JobArgs, type JobName, type JobResult } from './engineJobs';
import { inWorkerScope, serveJobs, type JobRequest, type WorkerReply } from './workerProtocol';

if (inWorkerScope()) serveJobs(globalThis as unknown as Parameters<typeof serveJobs>[0]);

interface Pending {
  request: JobRequest;
  transfer: Transferable[];
  resolve(value: unknown): void;
  reject(error: unknown): void;
}

export class EngineWorkerStopped extends Error {
  constructor() {
    super('the engine worker was stopped');
  }
}

function runHere<K extends JobName>(name: K, args: JobArgs<K>): Promise<JobResult<K>> {
  return new Promise((resolve) => resolve((engineJobs[name] as (a: JobArgs<K>) => JobResult<K>)(args)));
}

function startWorker(): Worker | null {
  if (typeof Worker === 'undefined') return null;
  try {
    return new Worker(import.meta.url, { type: 'module', name: 'quorlin-engine' });
  } catch (error) {
    console.warn('engine worker refused, the page runs the engine itself:', error);
    return null;
  }
}

/**
 * Jobs wait for the worker's first word: a worker that never loads fails
 * before anything was handed over, and its waiting jobs run in the page.
 */
export class EngineWorker {
  private worker: Worker | null;
  private ready = false;
  private nextId = 1;
  private readonly pending = new Map<number, Pending>();

  constructor() {
    this.worker = startWorker();
    if (!this.worker) return;
    this.worker.onmessage = (event: MessageEvent<WorkerReply>) => this.receive(event.data);
    this.worker.onerror = (event) => this.crashed(event);
  }

  /** Jobs sent and not yet answered. */
  get load(): number {
    return this.pending.size;
  }

  run<K extends JobName>(name: K, args: JobArgs<K>, transfer: Transferable[] = []): Promise<JobResult<K>> {
    if (!this.worker) return runHere(name, args);
    const request: JobRequest = { id: this.nextId++, name, args };
    return new Promise((resolve, reject) => {
      this.pending.set(request.id, { request, transfer, resolve: resolve as (value: unknown) => void, reject });
      if (this.ready) this.worker?.postMessage(request, transfer);
    });
  }

  terminate(): void {
    this.worker?.terminate();
    this.worker = null;
    this.failAll(new EngineWorkerStopped());
  }

  private receive(reply: WorkerReply): void {
    if ('ready' in reply) {
      this.ready = true;
      for (const { request, transfer } of this.pending.values()) this.worker?.postMessage(request, transfer);
      return;
    }
    const job = this.pending.get(reply.id);
    if (!job) return;
    this.pending.delete(reply.id);
    if ('error' in reply) job.reject(new Error(reply.error));
    else job.resolve(reply.result);
  }

  private crashed(event: ErrorEvent): void {
    event.preventDefault();
    const error = new Error(event.message || 'the engine worker failed');
    if (this.ready) {
      this.failAll(error);
      return;
    }
    // Nothing crossed yet: the page does the work itself from now on.
    console.warn('engine worker did not start, the page runs the engine itself:', error.message);
    this.worker?.terminate();
    this.worker = null;
    const waiting = [...this.pending.values()];
    this.pending.clear();
    for (const { request, resolve, reject } of waiting) runHere(request.name, request.args as never).then(resolve, reject);
  }

  private failAll(error: Error): void {
    const waiting = [...this.pending.values()];
    this.pending.clear();
    for (const job of waiting) job.reject(error);
  }
}
