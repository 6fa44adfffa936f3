// A hand-made onset for tests and benchmarks; free of test-runner imports so
// the browser benchmark page can load it too.
import type { Onset, Voice } from '../types.ts';

export function onset(time: number, band: Voice = 'mid', velocity = 100, amp = 0.5): Onset {
  return {
    time,
    velocity,
    amp,
    band,
    voices: [band],
    vels: { [band]: velocity },
    origin: 'wide',
    bands: { sub: 0, body: 0, crack: 0, air: 0 },
    scores: { kick: 0, snare: 0, hat: 0 },
  };
}
