import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { chunks } from './chunks';
import { readAiff } from './readAiff';
import { sniffSourceRate } from './sniffSourceRate';

// Mutates real loop files (fuzzInputs/seeds) and every input that once failed
// (fuzzInputs/regressions) and holds the readers of file bytes to what they promise on any
// bytes. QUORLIN_FUZZ_RUNS sets how many mutants a longer run tries.
const runs = Number(process.env.QUORLIN_FUZZ_RUNS ?? 20_000);

function inputs(folder: string): Uint8Array[] {
  const dir = join(__dirname, 'fuzzInputs', folder);
  let names: string[] = [];
  try {
    names = readdirSync(dir).sort();
  } catch {
    return [];
  }
  return names.map((name) => new Uint8Array(readFileSync(join(dir, name))));
}

/** A small seeded generator, so a failure names the run that reproduces it. */
function mulberry32(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
}

const interesting = [0, 1, 0x7f, 0x80, 0xff];
const interesting32 = [0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0xfffffff8, 0x10000];

function mutate(input: Uint8Array, random: () => number): Uint8Array {
  const below = (n: number) => Math.floor(random() * n);
  let bytes = Uint8Array.from(input);
  for (let edits = 1 + below(4); edits > 0; edits--) {
    const at = below(bytes.length + 1);
    switch (below(6)) {
      case 0:
        if (at < bytes.length) bytes[at] ^= 1 << below(8);
        break;
      case 1:
        if (at < bytes.length) bytes[at] = interesting[below(interesting.length)];
        break;
      case 2: {
        const value = interesting32[below(interesting32.length)];
        for (let i = 0; i < 4 && at + i < bytes.length; i++) bytes[at + i] = (value >>> (8 * (3 - i))) & 0xff;
        break;
      }
      case 3:
        bytes = bytes.slice(0, at);
        break;
      case 4: {
        const from = below(bytes.length + 1);
        const piece = bytes.slice(from, from + 1 + below(16));
        bytes = Uint8Array.from([...bytes.slice(0, at), ...piece, ...bytes.slice(at)]);
        break;
      }
      default:
        bytes = Uint8Array.from([...bytes.slice(0, at), ...bytes.slice(at + 1 + below(8))]);
    }
  }
  return bytes;
}

function checkChunks(bytes: Uint8Array, littleEndian: boolean) {
  let previous = -1;
  for (const chunk of chunks(bytes, littleEndian)) {
    expect(chunk.offset).toBeGreaterThan(previous);
    expect(chunk.offset + 8).toBeLessThanOrEqual(bytes.length);
    expect(chunk.size).toBeGreaterThanOrEqual(0);
    previous = chunk.offset;
  }
}

function checkReaders(bytes: Uint8Array) {
  checkChunks(bytes, true);
  checkChunks(bytes, false);

  const rate = sniffSourceRate(bytes);
  if (rate !== undefined) {
    expect(Number.isFinite(rate)).toBe(true);
    expect(rate).toBeGreaterThan(0);
  }

  const audio = readAiff(bytes);
  if (audio !== undefined) {
    expect(Number.isFinite(audio.sampleRate) && audio.sampleRate > 0).toBe(true);
    expect(audio.channels.length).toBeGreaterThan(0);
    const frames = audio.channels[0].length;
    expect(frames).toBeGreaterThan(0);
    expect(audio.channels.every((channel) => channel.length === frames)).toBe(true);
    // Every sample comes from at least one byte of the file.
    expect(frames * audio.channels.length).toBeLessThanOrEqual(bytes.length);
  }
}

describe('the readers of file bytes', () => {
  const seeds = inputs('seeds');
  const regressions = inputs('regressions');

  it('read every seed and stored input', () => {
    expect(seeds.length).toBeGreaterThan(0);
    for (const input of [...seeds, ...regressions]) checkReaders(input);
    expect(seeds.filter((seed) => readAiff(seed) !== undefined).length).toBeGreaterThanOrEqual(6);
    expect(seeds.filter((seed) => sniffSourceRate(seed) !== undefined).length).toBe(seeds.length);
  });

  // A longer run gets the time it needs.
  it('hold to their promises on mutated files', { timeout: Math.max(60_000, runs) }, () => {
    const random = mulberry32(15);
    const pool = [...seeds, ...regressions];
    for (let run = 0; run < runs; run++) {
      const bytes = mutate(pool[run % pool.length], random);
      try {
        checkReaders(bytes);
      } catch (error) {
        const hex = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
        throw new Error(`run ${run}, input ${hex}: ${String(error)}`);
      }
    }
  });
});
