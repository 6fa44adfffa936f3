import { FillCatalog } from '../../engine/fills/catalog';
import type { FillStyle } from '../../engine/types';
import { buildOrder, runBuild, type CancelFlag } from './buildRun';

const selected = FillCatalog[40].id;
const order = buildOrder(FillCatalog, selected);

function recorder(buildOne: (style: FillStyle) => Promise<{ id: string }> = async (style) => ({ id: style.id })) {
  const published: { id: string }[][] = [];
  const failures: unknown[] = [];
  return {
    published,
    failures,
    hooks: { buildOne, publish: (list: readonly { id: string }[]) => published.push([...list]), fail: (e: unknown) => failures.push(e) },
  };
}

describe('the batch build', () => {
  it('puts the selected style first and keeps catalogue order for the rest', () => {
    expect(order).toHaveLength(72);
    expect(order[0].id).toBe(selected);
    expect(order.slice(1)).toEqual(FillCatalog.filter((style) => style.id !== selected));
  });

  it('publishes every fill so far after each batch of 12, keeping each record', async () => {
    const { published, hooks } = recorder();
    expect(await runBuild(order, { cancelled: false }, hooks)).toBe(true);
    expect(published.map((list) => list.length)).toEqual([12, 24, 36, 48, 60, 72]);
    expect(published[0][0].id).toBe(selected);
    expect(published[5].slice(0, 12)).toEqual(published[0]);
    expect(published[5][0]).toBe(published[0][0]);
  });

  it('starts no later build before the first batch is published, then the next build whenever one ends', async () => {
    const slow = order[12];
    let finishSlow = () => undefined as void;
    const events: string[] = [];
    const { published, hooks } = recorder((style) => {
      events.push(style.id);
      if (style !== slow) return Promise.resolve({ id: style.id });
      return new Promise((resolve) => (finishSlow = () => resolve({ id: style.id })));
    });
    const publish = (list: readonly { id: string }[]) => {
      events.push(`published ${list.length}`);
      hooks.publish(list);
    };
    const run = runBuild(order, { cancelled: false }, { ...hooks, publish });
    await vi.waitFor(() => expect(events).toHaveLength(73));
    expect(events.indexOf('published 12')).toBe(12);
    expect(published.map((list) => list.length)).toEqual([12]);
    finishSlow();
    expect(await run).toBe(true);
    expect(published.map((list) => list.length)).toEqual([12, 24, 36, 48, 60, 72]);
  });

  it('keeps at most a batch of builds under way', async () => {
    let running = 0;
    let most = 0;
    const { hooks } = recorder(async (style) => {
      most = Math.max(most, ++running);
      await new Promise((resolve) => setTimeout(resolve, 1));
      running--;
      return { id: style.id };
    });
    expect(await runBuild(order, { cancelled: false }, hooks)).toBe(true);
    expect(most).toBe(12);
  });

  it('a cancelled run drops the builds in flight and starts no other', async () => {
    const flag: CancelFlag = { cancelled: false };
    let started = 0;
    const { published, hooks } = recorder(async (style) => {
      started++;
      if (started === 13) flag.cancelled = true;
      return { id: style.id };
    });
    expect(await runBuild(order, flag, hooks)).toBe(false);
    expect(published.map((list) => list.length)).toEqual([12]);
    expect(started).toBe(13);
  });

  it('starts the builds of a batch one task apart and stops starting them once cancelled', async () => {
    const flag: CancelFlag = { cancelled: false };
    const seen: string[] = [];
    const { published, hooks } = recorder(async (style) => {
      seen.push(`build ${style.id}`);
      return { id: style.id };
    });
    const pause = async () => {
      seen.push('pause');
      if (seen.length === 6) flag.cancelled = true;
    };
    expect(await runBuild(order, flag, { ...hooks, pause })).toBe(false);
    expect(seen).toEqual([`build ${order[0].id}`, 'pause', `build ${order[1].id}`, 'pause', `build ${order[2].id}`, 'pause']);
    expect(published).toEqual([]);
  });

  it('a failing batch ends the run with the batches already published', async () => {
    const error = new Error('render failed');
    const { published, failures, hooks } = recorder(async (style) => {
      if (style === order[30]) throw error;
      return { id: style.id };
    });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(await runBuild(order, { cancelled: false }, hooks)).toBe(true);
    expect(published.map((list) => list.length)).toEqual([12, 24]);
    expect(failures).toEqual([error]);
  });

  it('a failure after cancellation is logged, not shown', async () => {
    const flag: CancelFlag = { cancelled: false };
    const { failures, hooks } = recorder(async () => {
      flag.cancelled = true;
      throw new Error('late');
    });
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(await runBuild(order, flag, hooks)).toBe(false);
    expect(failures).toEqual([]);
    expect(log).toHaveBeenCalled();
  });

  it('hands over the first fill once, after the whole first batch has started and before it is published', async () => {
    const events: string[] = [];
    const { hooks } = recorder(async (style) => {
      events.push(`build ${style.id}`);
      return { id: style.id };
    });
    const firstReady = (first: { id: string }) => {
      events.push(`first ${first.id}`);
      throw new Error('ahead');
    };
    const publish = (list: readonly { id: string }[]) => events.push(`published ${list.length}`);
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(await runBuild(order, { cancelled: false }, { ...hooks, firstReady, publish })).toBe(true);
    expect(events.filter((e) => e.startsWith('first'))).toEqual([`first ${order[0].id}`]);
    expect(events.indexOf(`first ${order[0].id}`)).toBe(events.indexOf(`build ${order[11].id}`) + 1);
    expect(events.indexOf('published 12')).toBeGreaterThan(events.indexOf(`first ${order[0].id}`));
    expect(events.filter((e) => e.startsWith('published'))).toHaveLength(6);
    expect(log).toHaveBeenCalled();
  });

  it('hands over nothing ahead for a run cancelled within its first batch', async () => {
    const flag: CancelFlag = { cancelled: false };
    const firstReady = vi.fn();
    const { hooks } = recorder(async (style) => {
      if (style === order[5]) flag.cancelled = true;
      return { id: style.id };
    });
    expect(await runBuild(order, flag, { ...hooks, firstReady })).toBe(false);
    expect(firstReady).not.toHaveBeenCalled();
  });
});
