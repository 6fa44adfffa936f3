import { useEffect, useState } from 'react';
import { EngineWorkers } from './engineWorkers';

/**
 * Engine workers that live as long as the component: started when it mounts,
 * so their script is loaded and compiled before the first job, ended when it
 * goes. With run false they are never started here (someone else runs them).
 */
export function useEngineWorkers(run: boolean = true): EngineWorkers {
  const [workers] = useState(() => new EngineWorkers());
  useEffect(() => {
    if (!run) return;
    workers.start();
    return () => workers.stop();
  }, [workers, run]);
  return workers;
}
