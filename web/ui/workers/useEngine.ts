import { useEffect, useState } from 'react';
import { workerCalls, type EngineCalls } from './engineCalls';
import { EngineWorkers } from './engineWorkers';

/** The screen's engine in workers, for as long as the screen is shown. */
export function useEngine(): EngineCalls {
  const [workers] = useState(() => new EngineWorkers());
  const [calls] = useState(() => workerCalls(workers));
  useEffect(() => () => workers.stop(), [workers]);
  return calls;
}
