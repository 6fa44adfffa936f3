import { EngineWorker } from './engineWorker';
import type { JobArgs, JobName, JobResult } from './engineJobs';

/** Fill builds share this many workers beside the analysis worker. */
export function poolSize(cores: number | undefined): number {
  return Math.max(1, Math.min(4, (cores ?? 2) - 1));
}

/**
 * The screen's workers: one for a loop's analysis, a small pool for building
 * fills. Each starts on its first job; stop() ends them all, and a later job
 * starts new ones.
 */
export class EngineWorkers {
  private analysisWorker: EngineWorker | null = null;
  private pool: EngineWorker[] = [];

  analysis<K extends JobName>(name: K, args: JobArgs<K>, transfer?: Transferable[]): Promise<JobResult<K>> {
    this.analysisWorker ??= new EngineWorker();
    return this.analysisWorker.run(name, args, transfer);
  }

  /** Runs on the pool worker with the fewest jobs waiting. */
  fill<K extends JobName>(name: K, args: JobArgs<K>, transfer?: Transferable[]): Promise<JobResult<K>> {
    if (this.pool.length === 0) {
      this.pool = Array.from({ length: poolSize(globalThis.navigator?.hardwareConcurrency) }, () => new EngineWorker());
    }
    const idlest = this.pool.reduce((best, worker) => (worker.load < best.load ? worker : best));
    return idlest.run(name, args, transfer);
  }

  stop(): void {
    this.analysisWorker?.terminate();
    this.analysisWorker = null;
    this.pool.forEach((worker) => worker.terminate());
    this.pool = [];
  }
}
