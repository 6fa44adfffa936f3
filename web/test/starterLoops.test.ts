// The starter loops the program carries: their format and length, and that the
// analysis hears real drums in them, hitting the 16th-note grid of their tempo;
// and the logo beside them.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { chunks, fourCC, uint32 } from '../engine/audio/chunks';
import { detectOnsets } from '../engine/analysis/onsets';
import { plainAudio } from '../engine/analysis/plainAudio';
import type { AudioData, Voice } from '../engine/types';

const assetDir = join(__dirname, '..', '..', 'assets');

const starters: readonly [file: string, bpm: number, frames: number][] = [
  ['velkarn-105-Cv_9GDUV.wav', 105, 438858],
  ['brasque-80-DxQk6f-b.wav', 80, 288000],
  ['oskelby-97-MrfpuM08.wav', 97, 475051],
  ['trimmond-94-d_BRKhki.wav', 94, 245106],
  ['peloran-133-1RwJhk6-.wav', 133, 173233],
  ['selveth-71-DwNuI7ND.wav', 71, 1298028],
  ['harlune-95-Bp9n14YS.wav', 95, 485053],
  ['ombrisk-85-CmQlkw8-.wav', 85, 542118],
  ['quenhollow-164-4IayxFmF.wav', 164, 561951],
  ['dunmarrow-79-P5g0OYZq.wav', 79, 291646],
];

interface WavFile {
  format: { tag: number; channels: number; rate: number; byteRate: number; blockAlign: number; bits: number };
  frames: number;
  audio: AudioData;
}

function uint16(bytes: Uint8Array, offset: number): number {
  return bytes[offset] | (bytes[offset + 1] << 8);
}

/** Reads a 24-bit PCM WAV file, skipping chunks other than "fmt " and "data". */
function readWav24(bytes: Uint8Array): WavFile {
  expect(fourCC(bytes, 0)).toBe('RIFF');
  expect(fourCC(bytes, 8)).toBe('WAVE');
  expect(uint32(bytes, 4, true)).toBe(bytes.length - 8);
  let format: WavFile['format'] | undefined;
  let data: { start: number; size: number } | undefined;
  for (const { code, offset, size } of chunks(bytes, true)) {
    const body = offset + 8;
    if (code === 'fmt ') {
      format = {
        tag: uint16(bytes, body),
        channels: uint16(bytes, body + 2),
        rate: uint32(bytes, body + 4, true),
        byteRate: uint32(bytes, body + 8, true),
        blockAlign: uint16(bytes, body + 12),
        bits: uint16(bytes, body + 14),
      };
    } else if (code === 'data') {
      data = { start: body, size };
    }
  }
  if (!format || !data) throw new Error('no "fmt " or "data" chunk');
  expect(data.start + data.size).toBeLessThanOrEqual(bytes.length);
  const frames = data.size / format.blockAlign;
  const channels = Array.from({ length: format.channels }, () => new Float32Array(frames));
  for (let i = 0; i < frames; i++) {
    for (let c = 0; c < format.channels; c++) {
      const at = data.start + i * format.blockAlign + 3 * c;
      const value = ((bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16)) << 8) >> 8;
      channels[c][i] = value / 8388608;
    }
  }
  return { format, frames, audio: plainAudio(channels, format.rate) };
}

/** Seconds from a time to the nearest line of the 16th-note grid that starts at 0. */
function offGrid(time: number, bpm: number): number {
  const step = 60 / bpm / 4;
  return Math.abs(time - Math.round(time / step) * step);
}

describe.each(starters)('starter loop %s', (file, bpm, frames) => {
  const wav = readWav24(new Uint8Array(readFileSync(join(assetDir, file))));
  const barFrames = (240 / bpm) * 48000;

  it('is stereo 48 kHz 24-bit PCM, a whole number of bars at its tempo', () => {
    expect(wav.format).toEqual({ tag: 1, channels: 2, rate: 48000, byteRate: 288000, blockAlign: 6, bits: 24 });
    expect(Number.isInteger(wav.frames)).toBe(true);
    expect(Math.abs(wav.frames - frames)).toBeLessThanOrEqual(1);
    const bars = Math.round(wav.frames / barFrames);
    expect(bars).toBeGreaterThanOrEqual(2);
    expect(Math.abs(wav.frames - bars * barFrames)).toBeLessThanOrEqual(1);
  });

  it('is loud enough to analyse and never clips', () => {
    let peak = 0;
    for (let c = 0; c < 2; c++) for (const v of wav.audio.getChannelData(c)) peak = Math.max(peak, Math.abs(v));
    expect(peak).toBeGreaterThan(0.5);
    expect(peak).toBeLessThan(0.99);
  });

  it('has kick, snare and hat hits on the 16th-note grid of its tempo', () => {
    const { onsets } = detectOnsets(wav.audio);
    const beats = (wav.frames / 48000) * (bpm / 60);
    // At least a hit a beat, and nearly all of them on the grid: the small
    // human timing spread, plus the detector's frame (up to 11 ms early).
    expect(onsets.length).toBeGreaterThanOrEqual(beats);
    const onGrid = onsets.filter((o) => offGrid(o.time, bpm) <= 0.025);
    expect(onGrid.length / onsets.length).toBeGreaterThanOrEqual(0.9);
    // The detector never reports a hit inside its first frame, so the count starts at beat 2.
    for (let beat = 1; beat < Math.round(beats); beat++) {
      const t = (beat * 60) / bpm;
      expect(
        onGrid.some((o) => Math.abs(o.time - t) <= 0.025),
        `a hit on beat ${beat + 1}`,
      ).toBe(true);
    }

    const heard = new Set<Voice>(onGrid.flatMap((o) => o.voices));
    expect([...heard].sort()).toEqual(['high', 'low', 'mid']);
  });
});

describe('logo', () => {
  it('is a 918 × 415 RGBA PNG of one image chunk', () => {
    const bytes = new Uint8Array(readFileSync(join(assetDir, 'logo-cropped-DhtTS-BP.png')));
    expect([...bytes.subarray(0, 8)]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    const codes: string[] = [];
    for (let offset = 8; offset + 8 <= bytes.length; offset += 12 + uint32(bytes, offset, false)) {
      codes.push(fourCC(bytes, offset + 4));
    }
    expect(codes).toEqual(['IHDR', 'IDAT', 'IEND']);
    // Width, height, bit depth, colour type 6 (RGBA), compression, filter, no interlace.
    expect([uint32(bytes, 16, false), uint32(bytes, 20, false), ...bytes.subarray(24, 29)]).toEqual([918, 415, 8, 6, 0, 0, 0]);
  });
});
