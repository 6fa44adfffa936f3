import { fetchBody } from '../shell/nativeBody';
import { shuffleCopy } from './shuffleCopy';
import { markStarterStep } from './starterMarks';
import { starterLoops, type StarterLoop } from './starterLoops';

/** A starter loop's bytes, with the moments they were asked for and arrived marked. */
export async function starterBytes(url: string): Promise<ArrayBuffer> {
  markStarterStep('asked');
  const bytes = await fetchBody(url);
  markStarterStep('received');
  return bytes;
}

/** The page load's order of the starters, and the first one's bytes on their way. */
export interface FirstStarter {
  order: readonly StarterLoop[];
  bytes: Promise<ArrayBuffer>;
}

/**
 * Shuffles the starters and asks for the first one as the page script starts,
 * so that its bytes cross while the fonts load and the first render runs: asked
 * for from the first render's effects, they came 50-490 ms after it.
 */
export function askFirstStarter(): FirstStarter {
  const order = shuffleCopy(starterLoops);
  const bytes = starterBytes(order[0].url);
  // Its load reports a failure when it takes the bytes; until then it is no unhandled one.
  bytes.catch(() => undefined);
  return { order, bytes };
}
