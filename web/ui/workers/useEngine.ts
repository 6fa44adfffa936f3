import { useEffect, useState } from 'react';
import { workerCalls, type EngineCalls } from './engineCalls';
import { EngineWorkers } from './engineWorkers';

/** The screen's engine, its workers started with the screen and ended with it. */
export function useEngine(): EngineCalls {
  const [workers] = useState(() => new EngineWorkers());
  const [calls] = useState(() => workerCalls(workers));
  useEffect(() => {
    workers.start();
    return () => workers.stop();
  }, [workers]);
  return calls;
}
