// The batch build of every fill on one bar: the selected style first, and
// everything built so far published twelve at a time, in order.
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
  /**
   * The first build's result, once the whole first batch is under way: the
   * page is otherwise idle while the rest of that batch renders.
   */
  firstReady?(first: T): void;
  /** Every result so far, in build order; a new list each time. */
  publish(built: readonly T[]): void;
  fail(error: unknown): void;
}

/**
 * After the first batch, keeps a batch's worth of builds under way: the next
 * build starts as soon as one ends, not when its whole batch has ended, so the
 * renders' threads never wait on a batch's slowest fill. A batch is published
 * once it and every batch before it are done. A cancelled run starts and
 * publishes nothing more; a failed build ends the run with the batches before
 * its own. Resolves true, once no build is under way, when the run ended
 * without being cancelled.
 */
export async function runBuild<T>(order: readonly FillStyle[], flag: CancelFlag, hooks: BuildRunHooks<T>): Promise<boolean> {
  const built: T[] = [];
  const done: boolean[] = [];
  let published = 0;
  let failedAt = order.length;
  const running = new Set<Promise<void>>();
  let firstBatchStarted = false;
  let firstTold = false;

  const tellFirst = () => {
    if (firstTold || !firstBatchStarted || !done[0] || flag.cancelled || failedAt < order.length) return;
    firstTold = true;
    try {
      hooks.firstReady?.(built[0]);
    } catch (error) {
      // Work done ahead only: the screen does it again, and reports it, when it needs it.
      console.error(error);
    }
  };

  // Batches before a failed build's own may still end and be published.
  const publishDone = () => {
    while (published < failedAt && !flag.cancelled) {
      const end = Math.min(order.length, published + batchSize);
      for (let k = published; k < end; k++) if (!done[k]) return;
      published = end;
      hooks.publish(built.slice(0, end));
    }
  };
  const fail = (error: unknown, at: number) => {
    console.error(error);
    if (failedAt === order.length && !flag.cancelled) hooks.fail(error);
    failedAt = Math.min(failedAt, at - (at % batchSize));
  };

  for (let i = 0; i < order.length && failedAt === order.length; i++) {
    if (i > 0) await hooks.pause?.();
    // The first batch holds the selected fill: it has the threads to itself until it is published.
    while (running.size >= batchSize || (i >= batchSize && published === 0 && running.size > 0)) await Promise.race(running);
    if (flag.cancelled || failedAt < order.length) break;
    const build = hooks.buildOne(order[i]).then(
      (value) => {
        built[i] = value;
        done[i] = true;
        tellFirst();
        publishDone();
      },
      (error: unknown) => fail(error, i),
    );
    const tracked = build.finally(() => running.delete(tracked));
    running.add(tracked);
    if (i === Math.min(order.length, batchSize) - 1) {
      firstBatchStarted = true;
      tellFirst();
    }
  }
  await Promise.all(running);
  return !flag.cancelled;
}
