// The messages between the page and an engine worker, and the worker's side:
// it says it is ready once its script has loaded, then answers each job by id.
import { engineJobs, type JobName } from './engineJobs';

export interface JobRequest {
  id: number;
  name: JobName;
  args: unknown;
}

export type WorkerReply = { ready: true } | { id: number; result: unknown } | { id: number; error: string };

/** The transferable buffers of a job's result, so answers cross without a copy. */
export function buffersOf(value: unknown, found: Set<ArrayBuffer> = new Set()): Set<ArrayBuffer> {
  if (ArrayBuffer.isView(value)) {
    if (value.buffer instanceof ArrayBuffer) found.add(value.buffer);
  } else if (value !== null && typeof value === 'object') {
    Object.values(value).forEach((v) => buffersOf(v, found));
  }
  return found;
}

export function answer({ id, name, args }: JobRequest): { reply: WorkerReply; transfer: ArrayBuffer[] } {
  try {
    const job = engineJobs[name] as ((args: unknown) => unknown) | undefined;
    if (!job) throw new RangeError(`no engine job ${name}`);
    const result = job(args);
    return { reply: { id, result }, transfer: [...buffersOf(result)] };
  } catch (error) {
    return { reply: { id, error: error instanceof Error ? `${error.name}: ${error.message}` : String(error) }, transfer: [] };
  }
}

interface WorkerScope {
  postMessage(message: WorkerReply, transfer: Transferable[]): void;
  onmessage: ((event: MessageEvent<JobRequest>) => void) | null;
}

/** Whether this script runs as a dedicated worker rather than in the page. */
export function inWorkerScope(): boolean {
  const { WorkerGlobalScope } = globalThis as { WorkerGlobalScope?: abstract new () => object };
  return typeof WorkerGlobalScope === 'function' && globalThis instanceof WorkerGlobalScope;
}

export function serveJobs(scope: WorkerScope): void {
  scope.onmessage = (event) => {
    const { reply, transfer } = answer(event.data);
    scope.postMessage(reply, transfer);
  };
  scope.postMessage({ ready: true }, []);
}
