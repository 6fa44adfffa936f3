// The batch build of every fill on one bar: the selected style first, twelve
// at a time, each batch published with everything built before it.
import type { FillStyle } from '../../engine/types';

export { yieldToPage } from '../../engine/yieldToPage';

export const batchSize = 12;

/** The catalogue with the selected style moved to the front; the rest keep their order. */
export function buildOrder(catalog: readonly FillStyle[], selectedId: string): FillStyle[] {
  const selected = catalog.filter((style) => style.id === selectedId);
  return [...selected, ...catalog.filter((style) => style.id !== selectedId)];
}

export interface CancelFlag {
  cancelled: boolean;
}

export interface BuildRunHooks<T> {
  buildOne(style: FillStyle): Promise<T>;
  /** Lets the page breathe between starting two builds, so no start adds up to one long task. */
  pause?(): Promise<void>;
  /** Every result so far, in build order; a new list each time. */
  publish(built: readonly T[]): void;
  fail(error: unknown): void;
}

/**
 * Runs the batches one after another. A cancelled run finishes the batch in
 * flight but publishes nothing more and starts no further batch; a failed
 * batch ends the run with what was published before it.
 * Resolves true when the run ended without being cancelled.
 */
export async function runBuild<T>(order: readonly FillStyle[], flag: CancelFlag, hooks: BuildRunHooks<T>): Promise<boolean> {
  const built: T[] = [];
  for (let first = 0; first < order.length && !flag.cancelled; first += batchSize) {
    let batch: T[];
    try {
      const builds: Promise<T>[] = [];
      for (const style of order.slice(first, first + batchSize)) {
        if (builds.length > 0) await hooks.pause?.();
        if (flag.cancelled) break;
        builds.push(hooks.buildOne(style));
        // A failure before the batch is awaited is still caught below, once.
        builds[builds.length - 1].catch(() => undefined);
      }
      batch = await Promise.all(builds);
    } catch (error) {
      console.error(error);
      if (!flag.cancelled) hooks.fail(error);
      return !flag.cancelled;
    }
    if (flag.cancelled) break;
    built.push(...batch);
    hooks.publish([...built]);
  }
  return !flag.cancelled;
}
