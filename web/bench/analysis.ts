// Onset detection and the tempo estimate on a 60-second stereo 48 kHz drum
// capture, in Node, against the aubioonset command (spectral flux) on the same
// file in the same run. Wall time suffers from a busy machine, so CPU time is
// printed beside it.
// Run from web/: npm run bench:analysis
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { OfflineAudioContext } from 'node-web-audio-api';
import { detectOnsets } from '../engine/analysis/onsets';
import { estimateTempo } from '../engine/analysis/tempo';

const runs = 9;
const seconds = 60;
const sr = 48000;
const sources = ['loop_amen_full', 'loop_breakbeat', 'loop_compus'].map((n) => `/usr/share/sonic-pi/samples/${n}.flac`);

interface Timing {
  wallMs: number;
  cpuMs: number;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** Times a task in this process; returns what the task reports. */
function inProcess(task: () => void): () => Timing {
  return () => {
    const cpu = process.cpuUsage();
    const start = performance.now();
    task();
    const wallMs = performance.now() - start;
    const used = process.cpuUsage(cpu);
    return { wallMs, cpuMs: (used.user + used.system) / 1000 };
  };
}

/** Medians of runs that take turns, so that load on the machine falls on each alike. */
function timeInTurns(tasks: (() => Timing)[]): Timing[] {
  for (const task of tasks) task();
  const times = tasks.map(() => [] as Timing[]);
  for (let i = 0; i < runs; i++) tasks.forEach((task, t) => times[t].push(task()));
  return times.map((ts) => ({ wallMs: median(ts.map((t) => t.wallMs)), cpuMs: median(ts.map((t) => t.cpuMs)) }));
}

const dir = mkdtempSync(join(tmpdir(), 'quorlin-bench-'));
try {
  const file = join(dir, 'capture.wav');
  // Three recorded breakbeats one after another, repeated and cut to a minute.
  execFileSync('sox', ['-G', ...sources, '-r', String(sr), '-c', '2', '-b', '16', file, 'repeat', '20', 'trim', '0', String(seconds)], {
    stdio: 'ignore',
  });
  const bytes = readFileSync(file);
  const audio = await new OfflineAudioContext(2, 1, sr).decodeAudioData(
    bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
  );

  let onsetCount = 0;
  let tempo: number | null = null;
  let aubioCount = 0;
  const aubio = (): Timing => {
    const start = performance.now();
    // The shell's own timer gives the command's CPU time as "user system".
    const out = spawnSync('bash', ['-c', 'TIMEFORMAT="%3U %3S"; time aubioonset -O specflux -i "$0"', file], { encoding: 'utf8' });
    const wallMs = performance.now() - start;
    if (out.status !== 0) throw new Error(`aubioonset failed: ${out.stderr}`);
    aubioCount = out.stdout.trim().split('\n').length;
    const [user, system] = out.stderr.trim().split('\n').pop()!.split(' ').map(Number);
    return { wallMs, cpuMs: (user + system) * 1000 };
  };
  const [detect, estimate, external] = timeInTurns([
    inProcess(() => {
      onsetCount = detectOnsets(audio).onsets.length;
    }),
    inProcess(() => {
      tempo = estimateTempo(audio);
    }),
    aubio,
  ]);

  const perMinute = ({ wallMs, cpuMs }: Timing) =>
    `${((wallMs * 60) / audio.duration).toFixed(1).padStart(6)} ms wall, ${((cpuMs * 60) / audio.duration).toFixed(1).padStart(6)} ms CPU per minute of audio`;
  const ratio = (a: Timing, b: Timing) => `${(a.wallMs / b.wallMs).toFixed(2)}x wall, ${(a.cpuMs / b.cpuMs).toFixed(2)}x CPU`;
  console.log(`${audio.duration.toFixed(1)} s, ${audio.numberOfChannels} channels at ${audio.sampleRate} Hz; medians of ${runs} runs`);
  console.log(`  detectOnsets:        ${perMinute(detect)}; ${onsetCount} onsets`);
  console.log(`  estimateTempo:       ${perMinute(estimate)}; ${tempo} BPM`);
  console.log(`  aubioonset specflux: ${perMinute(external)}; ${aubioCount} onsets`);
  console.log(`  aubioonset / detectOnsets:  ${ratio(external, detect)}`);
  console.log(`  aubioonset / estimateTempo: ${ratio(external, estimate)}`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
