// The Drummer page: the bar's own kick, snare and hat slices played as a
// drummer would, on grids of 8ths, 16ths, triplets and 32nds.
import { pick } from './context';
import { cappedAt, lasting, makeHit } from './slices';
import type { FillContext, FillHit, FillStyle, Voice } from '../types';

/** Index lists use 0 and 1 for the two hands. */
type Sticking = readonly (0 | 1)[];

/** How far ahead of its stroke a backbeat accent's grace note sounds. */
const accentGraceSec = 0.018;
/** How far ahead of its stroke a flam's grace note sounds. */
const flamGraceSec = 0.02;

/**
 * A snare accent lifted to the backbeat's level, with an optional grace note
 * one slice further down the pool.
 */
function backbeatAccent(ctx: FillContext, t: number, k: number, cap: number, grace: boolean): FillHit[] {
  const a = cappedAt(pick(ctx, 'mid', k % 2), cap);
  const g = ctx.toBackbeat(a);
  const hits: FillHit[] = [];
  if (grace) {
    const graceSlice = lasting(pick(ctx, 'mid', (k % 2) + 1), a.dur);
    hits.push(makeHit(Math.max(0, t - accentGraceSec), graceSlice, 0.45 * g, { rate: 1.05, voice: 'mid' }));
  }
  hits.push(makeHit(t, a, g, { voice: 'mid' }));
  return hits;
}

function linear(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const order: Voice[] = ['low', 'mid', 'high', 'mid', 'low', 'mid', 'high', 'high'];
  return order.map((voice, i) => makeHit((i * b) / 4, pick(ctx, voice, i % 2), i === 0 || i === 4 ? 1 : 0.55));
}

function eighthpoly(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const ghostLevel = (t: number) => 0.14 + (0.1 * t) / (4 * b);
  const hits: FillHit[] = [];
  for (let m = 0; m < 6; m++) {
    const t = (m * b) / 2;
    if (m === 0 || m === 3) hits.push(...backbeatAccent(ctx, t, m, 1.65 * b, true));
    else if (m % 2 === 1) hits.push(makeHit(t, pick(ctx, 'low', 0), 1.25 * ghostLevel(t), { voice: 'low' }));
    else hits.push(makeHit(t, pick(ctx, 'mid', 2), 0.85 * ghostLevel(t), { voice: 'mid' }));
  }
  for (let m = 0; m < 4; m++) {
    hits.push(...backbeatAccent(ctx, 3 * b + (m * b) / 4, m, 0.35 * b, m === 0));
  }
  return hits;
}

function paradiddle(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const sticking: Sticking = [0, 1, 0, 0, 1, 0, 1, 1];
  return sticking.map((hand, i) =>
    makeHit((i * b) / 4, pick(ctx, 'mid', hand), i === 0 || i === 4 ? 1 : 0.48, { rate: hand === 1 ? 1.05 : 1 }),
  );
}

function tumble(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let i = 0; i < 8; i++) {
    const a = i / 7;
    hits.push(makeHit((i * b) / 4, pick(ctx, 'mid', i % 3), 0.55 + 0.45 * a, { rate: 1 - 0.32 * a }));
  }
  return hits;
}

function flam(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let r = 0; r < 4; r++) {
    const t = (r * b) / 2;
    const a = 0.5 + (0.5 * r) / 3;
    hits.push(makeHit(Math.max(0, t - flamGraceSec), pick(ctx, 'mid', r + 1), 0.4 * a, { rate: 1.05 }));
    hits.push(makeHit(t, pick(ctx, 'mid', r), a));
  }
  return hits;
}

function roll(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let r = 0; r < 4; r++) hits.push(makeHit((r * b) / 4, pick(ctx, 'mid', r), 0.4 + 0.1 * r));
  for (let r = 0; r < 8; r++) {
    hits.push(makeHit(b + (r * b) / 8, pick(ctx, 'mid', r), 0.62 + (0.38 * r) / 7, { rate: 1 + (0.05 * r) / 7 }));
  }
  return hits;
}

function polyrhythm(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const accents = [0, 3, 6, 9, 12, 13, 14, 15];
  const hits: FillHit[] = [];
  for (let m = 0; m < 16; m++) {
    const t = (m * b) / 4;
    const at = accents.indexOf(m);
    if (at >= 0) {
      const next = at + 1 < accents.length ? accents[at + 1] : 16;
      hits.push(...backbeatAccent(ctx, t, m, (((next - m) * b) / 4) * 1.1, true));
    } else {
      const w = 0.14 + (0.1 * m) / 15;
      if (m % 2 === 1) hits.push(makeHit(t, pick(ctx, 'low', 0), 1.25 * w, { voice: 'low' }));
      else hits.push(makeHit(t, pick(ctx, 'mid', 2), 0.85 * w, { voice: 'mid' }));
    }
  }
  return hits;
}

function bigtoms(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let r = 0; r < 6; r++) {
    const t = (r * b) / 3;
    const rate = 1 - (0.42 * r) / 5;
    hits.push(makeHit(t, pick(ctx, 'mid', r % 3), 0.95, { rate }));
    hits.push(makeHit(t + b / 12, pick(ctx, 'mid', (r + 1) % 3), 0.78, { rate }));
  }
  return hits;
}

function crash(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const steps = [0, 4, 8, 10, 12, 13, 14];
  const hits = steps.map((step, f) =>
    makeHit((step * b) / 8, pick(ctx, 'mid', f), f === 0 ? 1 : 0.45 + (0.45 * (f - 1)) / 5, {
      rate: f === 0 ? 0.94 : 1,
      voice: 'mid',
    }),
  );
  hits.push(makeHit(ctx.span - b / 4, pick(ctx, 'high', 0), 1, { rate: 0.82, voice: 'high' }));
  return hits;
}

function bash(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let o = 0; o < 6; o++) {
    const t = (o * b) / 3;
    hits.push(makeHit(t, pick(ctx, 'mid', o), 0.95));
    hits.push(makeHit(t, pick(ctx, 'low', 0), 0.7));
  }
  return hits;
}

function teenspirit(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let a = 0; a < 4; a++) {
    const t = a * b;
    hits.push(makeHit(Math.max(0, t - flamGraceSec), pick(ctx, 'mid', a + 1), 0.5, { rate: 1.05, voice: 'mid' }));
    hits.push(makeHit(t, pick(ctx, 'mid', a), 1, { voice: 'mid' }));
  }
  for (let k = 1; k < 16; k += 2) hits.push(makeHit((k * b) / 4, pick(ctx, 'low', 0), 0.78, { voice: 'low' }));
  return hits;
}

function rally(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let r = 0; r < 12; r++) {
    const lead = r % 3 === 0;
    hits.push(makeHit((r * b) / 6, pick(ctx, 'mid', r % 3), lead ? 1 : 0.75, { rate: lead ? 1.06 : 1 }));
  }
  return hits;
}

function trap(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits = [makeHit(0, pick(ctx, 'high', 0), 0.9), makeHit(b / 2, pick(ctx, 'high', 1), 0.8)];
  for (let r = 0; r < 12; r++) {
    hits.push(makeHit(b + (r * b) / 12, pick(ctx, 'high', r % 3), 0.5 + (0.5 * r) / 11, { rate: 1 + (0.14 * r) / 11 }));
  }
  return hits;
}

function gospel(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const steps = [0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13];
  const order: Voice[] = ['mid', 'mid', 'low', 'high', 'mid', 'low', 'mid', 'high', 'mid', 'low', 'mid', 'mid'];
  return steps.map((step, o) => makeHit((step * b) / 8, pick(ctx, order[o], o % 2), o === 0 || o === 4 || o === 8 ? 1 : 0.6));
}

function brush(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const late = 0.012;
  const hits: FillHit[] = [];
  for (let a = 0; a < 2; a++) {
    hits.push(makeHit(a * b + late, pick(ctx, 'mid', 0), 0.5));
    hits.push(makeHit(a * b + (2 * b) / 3 + late, pick(ctx, 'high', a), 0.32));
  }
  hits.push(makeHit(1.5 * b + late, pick(ctx, 'mid', 1), 0.62));
  return hits;
}

function punk(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let o = 0; o < 8; o++) hits.push(makeHit((o * b) / 4, pick(ctx, 'mid', o % 2), o % 2 === 0 ? 1 : 0.85));
  for (let o = 0; o < 2; o++) hits.push(makeHit(o * b, pick(ctx, 'low', 0), 0.9));
  return hits;
}

function amen(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const pattern: [number, Voice, number, number][] = [
    [0, 'low', 0, 1],
    [0.25, 'high', 0, 0.35],
    [0.5, 'mid', 0, 1],
    [0.75, 'low', 1, 0.8],
    [1.125, 'mid', 1, 0.55],
    [1.375, 'mid', 0, 0.9],
    [1.75, 'high', 1, 0.4],
  ];
  return pattern.map(([beats, voice, k, gain]) => makeHit(beats * b, pick(ctx, voice, k), gain));
}

function cascara(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const steps = [0, 2, 3, 5, 6, 7];
  const hits = steps.map((step, l) => makeHit((step * b) / 4, pick(ctx, 'high', l), step === 0 ? 1 : 0.62));
  hits.push(makeHit(b, pick(ctx, 'mid', 0), 0.55));
  return hits;
}

export const drummerStyles: FillStyle[] = [
  {
    id: 'linear',
    family: 'studio-drummer',
    label: 'Linear Run',
    beats: 2,
    color: '#e0533b',
    blurb: 'No two voices at once — hands and feet, rotating.',
    build: linear,
  },
  {
    id: 'eighthpoly',
    family: 'studio-drummer',
    label: 'Eighth Note Poly',
    beats: 4,
    color: '#e06a3b',
    blurb: '8ths grouped in 3 at backbeat weight, 16th run on beat four.',
    build: eighthpoly,
  },
  {
    id: 'paradiddle',
    family: 'studio-drummer',
    label: 'Paradiddle',
    beats: 2,
    color: '#e0813b',
    blurb: 'RLRR LRLL — accents on the lead hand.',
    build: paradiddle,
  },
  {
    id: 'tumble',
    family: 'studio-drummer',
    label: 'Tom Tumble',
    beats: 2,
    color: '#e09a3b',
    blurb: 'Descending run — pitch drops as it falls into the one.',
    build: tumble,
  },
  {
    id: 'flam',
    family: 'studio-drummer',
    label: 'Flam Crescendo',
    beats: 2,
    color: '#d4c93b',
    blurb: 'Doubled hits, grace note ahead of each — building.',
    build: flam,
  },
  {
    id: 'roll',
    family: 'studio-drummer',
    label: 'Snare Roll',
    beats: 2,
    color: '#e0b33b',
    blurb: '16ths into 32nds, crescendo to the downbeat.',
    build: roll,
  },
  {
    id: 'polyrhythm',
    family: 'live-drummer',
    label: 'Polyrhythm',
    beats: 4,
    color: '#ff5c3b',
    blurb: '3-against-4 accents at backbeat weight, resolving into the one.',
    build: polyrhythm,
  },
  {
    id: 'bigtoms',
    family: 'live-drummer',
    label: 'Big Toms',
    beats: 2,
    color: '#ff7a3b',
    blurb: 'Doubled tom hits falling a full fifth.',
    build: bigtoms,
  },
  {
    id: 'crash',
    family: 'live-drummer',
    label: 'Crash Landing',
    beats: 2,
    color: '#ff9a3b',
    blurb: 'Hits hard on the one, accelerates, lands harder.',
    build: crash,
  },
  {
    id: 'bash',
    family: 'live-drummer',
    label: 'Bash Triplets',
    beats: 2,
    color: '#ffb83b',
    blurb: 'Triplets with the kick doubling every single one.',
    build: bash,
  },
  {
    id: 'teenspirit',
    family: 'live-drummer',
    label: 'Smells Like…',
    beats: 4,
    color: '#d8d23b',
    blurb: 'Flammed snare on all four, kick on every offbeat 16th.',
    build: teenspirit,
  },
  {
    id: 'rally',
    family: 'live-drummer',
    label: 'Rimshot Rally',
    beats: 2,
    color: '#a8d83b',
    blurb: 'Hard alternating accents, no let-up.',
    build: rally,
  },
  {
    id: 'trap',
    family: 'genre',
    label: 'Trap Roll',
    beats: 2,
    color: '#3bd0e0',
    blurb: 'Hat roll — 8ths tightening into 32nd triplets.',
    build: trap,
  },
  {
    id: 'gospel',
    family: 'genre',
    label: 'Gospel Chop',
    beats: 2,
    color: '#3be0a0',
    blurb: 'Fast linear burst — slippery, with holes.',
    build: gospel,
  },
  {
    id: 'brush',
    family: 'genre',
    label: 'Jazz Brush',
    beats: 2,
    color: '#8bd83b',
    blurb: 'Swung triplet feel, soft and behind the beat.',
    build: brush,
  },
  {
    id: 'punk',
    family: 'genre',
    label: 'Punk Drive',
    beats: 2,
    color: '#e0d03b',
    blurb: '16ths on the snare, kick on every beat, no dynamics.',
    build: punk,
  },
  {
    id: 'amen',
    family: 'genre',
    label: 'Amen Edit',
    beats: 2,
    color: '#e0a03b',
    blurb: 'Breakbeat chop — kick and snare pulled off the grid.',
    build: amen,
  },
  {
    id: 'cascara',
    family: 'genre',
    label: 'Cascara',
    beats: 2,
    color: '#e0763b',
    blurb: 'Latin syncopation on the bright voice.',
    build: cascara,
  },
];
