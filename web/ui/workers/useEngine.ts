import { useState } from 'react';
import { workerCalls, type EngineCalls } from './engineCalls';
import type { EngineWorkers } from './engineWorkers';
import { useEngineWorkers } from './useEngineWorkers';

/**
 * The screen's engine: on the page's workers where the shell shares them
 * (a capture's analysis then finds them warm), else on workers of its own,
 * started with the screen and ended with it.
 */
export function useEngine(shared?: EngineWorkers): EngineCalls {
  const own = useEngineWorkers(!shared);
  const [calls] = useState(() => workerCalls(shared ?? own));
  return calls;
}
