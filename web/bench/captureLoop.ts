// The page's part of a finished capture before the fills screen gets it: decoding the
// capture's 16-bit WAV at the 48 kHz working rate (whole, and in pieces at once as the page
// does it, against the whole decode in the same process), finding the loop at the host's tempo and
// cutting it out, on a 10-second and a 60-second stereo 44.1 kHz capture, in Node. The
// in-host benchmark (tests/host/track-check.sh, TrackBench) times the whole road.
// Run from web/: npm run bench:captureLoop
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { OfflineAudioContext } from 'node-web-audio-api';
import { extractLoop } from '../engine/analysis/loopExcerpt';
import { decodeInPieces } from '../engine/audio/decodeInPieces';
import { mixToMono } from '../engine/analysis/mono';
import { detectOnsetsInMono } from '../engine/analysis/onsets';
import { findCaptureLoop } from '../ui/shell/captureLoop';

const runs = 5;
const sources = ['loop_amen_full', 'loop_breakbeat', 'loop_compus'].map((n) => `/usr/share/sonic-pi/samples/${n}.flac`);

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function timed<T>(task: () => Promise<T> | T): Promise<{ ms: number; result: T }> {
  const start = performance.now();
  const result = await task();
  return { ms: performance.now() - start, result };
}

// The page's decode in pieces asks the page's engine and the machine's cores.
Object.assign(globalThis, { OfflineAudioContext, navigator: { hardwareConcurrency: 4 } });

const dir = mkdtempSync(join(tmpdir(), 'quorlin-bench-'));
try {
  for (const seconds of [10, 60]) {
    const file = join(dir, `capture-${seconds}.wav`);
    execFileSync('sox', ['-G', ...sources, '-r', '44100', '-c', '2', '-b', '16', file, 'repeat', '20', 'trim', '0', String(seconds)], {
      stdio: 'ignore',
    });
    const bytes = readFileSync(file);
    const steps = {
      decode: [] as number[],
      pieces: [] as number[],
      mono: [] as number[],
      onsets: [] as number[],
      loop: [] as number[],
      cut: [] as number[],
    };
    let bars = 0;
    for (let i = 0; i < runs; i++) {
      const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      const decoded = await timed(() => new OfflineAudioContext(2, 1, 48000).decodeAudioData(copy));
      const audio = decoded.result;
      steps.pieces.push((await timed(() => decodeInPieces(bytes, 48000))).ms);
      // The analysis worker's capture job, a step at a time.
      const mono = await timed(() => mixToMono(audio));
      const onsets = await timed(() => detectOnsetsInMono(mono.result, audio.sampleRate));
      const found = await timed(() => findCaptureLoop(onsets.result, audio.length / audio.sampleRate, audio.sampleRate, 105));
      const loop = found.result.loop;
      const cut = await timed(() => (loop ? extractLoop(audio, loop.startSec, loop.endSec) : audio));
      [decoded, mono, onsets, found, cut].forEach(({ ms }, step) =>
        [steps.decode, steps.mono, steps.onsets, steps.loop, steps.cut][step].push(ms),
      );
      bars = loop?.bars ?? 0;
    }
    console.log(`${seconds} s capture, 44.1 kHz stereo 16-bit (medians of ${runs}):`);
    console.log(`  decode at 48 kHz          ${median(steps.decode).toFixed(1).padStart(8)} ms`);
    console.log(
      `    in four pieces at once  ${median(steps.pieces).toFixed(1).padStart(8)} ms  (${(median(steps.decode) / median(steps.pieces)).toFixed(2)}x)`,
    );
    console.log(`  mono mix                  ${median(steps.mono).toFixed(1).padStart(8)} ms`);
    console.log(`  onsets                    ${median(steps.onsets).toFixed(1).padStart(8)} ms`);
    console.log(`  loop finding (105 BPM)    ${median(steps.loop).toFixed(1).padStart(8)} ms  (${bars} bars)`);
    console.log(`  extractLoop               ${median(steps.cut).toFixed(1).padStart(8)} ms`);
  }
} finally {
  rmSync(dir, { recursive: true, force: true });
}
