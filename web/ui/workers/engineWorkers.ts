import { EngineWorker } from './engineWorker';
import type { JobArgs, JobName, JobResult } from './engineJobs';

/** The screen keeps this many workers beside the page. */
export function poolSize(cores: number | undefined): number {
  return Math.max(1, Math.min(2, (cores ?? 2) - 1));
}

/**
 * The screen's workers for a loop's analysis. start() starts them all, so the
 * page can have their script loaded before the first loop arrives; a job
 * starts them if need be. Each job goes to the worker with the fewest jobs
 * waiting, so a new loop's analysis never queues behind one that it made stale.
 * stop() ends them all, and a later job starts new ones.
 */
export class EngineWorkers {
  private pool: EngineWorker[] = [];

  start(): void {
    if (this.pool.length > 0) return;
    this.pool = Array.from({ length: poolSize(globalThis.navigator?.hardwareConcurrency) }, () => new EngineWorker());
  }

  analysis<K extends JobName>(name: K, args: JobArgs<K>, transfer?: Transferable[]): Promise<JobResult<K>> {
    this.start();
    const idlest = this.pool.reduce((best, worker) => (worker.load < best.load ? worker : best));
    return idlest.run(name, args, transfer);
  }

  stop(): void {
    this.pool.forEach((worker) => worker.terminate());
    this.pool = [];
  }
}
