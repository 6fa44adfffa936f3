// The Producer page: the bar treated as a recording — holes, its own last
// hits moved or replayed, one hit retriggered, and raw cuts of the window
// played backwards, slowed or looped.
import { pick } from './context';
import { cappedAt, lasting, loudestSlice, makeHit, rawSlice } from './slices';
import type { FillContext, FillHit, FillStyle, Slice } from '../types';

/** The bar's own hits inside the window, or its last `fallback` hits when fewer than `least` are. */
function windowSlices(ctx: FillContext, least: number, fallback: number): Slice[] {
  const inside = ctx.slices.filter((s) => s.start >= ctx.fillStart);
  return inside.length >= least ? inside : ctx.slices.slice(-fallback);
}

function dropout(ctx: FillContext): FillHit[] {
  return [makeHit(ctx.span - ctx.beat / 2, pick(ctx, 'mid', 0), 1)];
}

function herta(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const offsets = [0, 0.125, 0.25, 0.5];
  const hits: FillHit[] = [];
  for (let r = 0; r < 2; r++) {
    offsets.forEach((offset, a) => hits.push(makeHit(r * b + offset * b, pick(ctx, 'mid', a), a === 0 ? 1 : 0.52)));
  }
  return hits;
}

function ghost(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  return [
    makeHit(0, pick(ctx, 'low', 0), 0.85),
    makeHit(b / 4, pick(ctx, 'mid', 1), 0.26),
    makeHit(b / 2, pick(ctx, 'mid', 2), 0.34),
    makeHit((3 * b) / 4, pick(ctx, 'mid', 0), 1),
  ];
}

function push(ctx: FillContext): FillHit[] {
  const taken = windowSlices(ctx, 2, 4);
  const o = taken[0].start;
  return taken.map((x) => makeHit(x.start - o + ctx.beat / 4, x, 0.95));
}

function doubletime(ctx: FillContext): FillHit[] {
  const taken = windowSlices(ctx, 3, 6);
  const o = taken[0].start;
  const hits: FillHit[] = [];
  for (let l = 0; l < 2; l++) {
    for (const x of taken) hits.push(makeHit((l * ctx.span) / 2 + (x.start - o) / 2, x, 0.7));
  }
  return hits;
}

function halftime(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits = [
    makeHit(0, pick(ctx, 'low', 0), 1),
    makeHit(1.5 * b, pick(ctx, 'low', 1), 0.7),
    makeHit(2 * b, pick(ctx, 'mid', 0), 1),
    makeHit(3.5 * b, pick(ctx, 'low', 0), 0.6),
  ];
  for (let a = 0; a < 4; a++) hits.push(makeHit(a * b, pick(ctx, 'high', a), 0.3));
  return hits;
}

function tapestop(ctx: FillContext): FillHit[] {
  return [makeHit(0, rawSlice(ctx.fillStart, 1.5 * ctx.span), 1, { rate: 1, rateEnd: 0.05, voice: 'mid', vel: 100 })];
}

function gated(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 8;
  const hits: FillHit[] = [];
  for (let o = 0; o * d < ctx.span; o += 2) hits.push(makeHit(o * d, rawSlice(ctx.fillStart + o * d, 0.95 * d), 1));
  return hits;
}

function stutter(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const x = cappedAt(loudestSlice(ctx.slices), b / 4);
  const steps = [0, 4, 8, 10, 12, 13, 14, 15];
  return steps.map((step, a) => makeHit((step * b) / 8, x, a % 2 === 0 ? 1 : 0.68, { rate: a >= 5 ? 1.12 : 1 }));
}

function reverse(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let r = 0; r < 4; r++) {
    hits.push(makeHit(r * 0.5 * b, pick(ctx, 'high', r), 0.45 + (0.55 * r) / 3, { rate: 1 - 0.06 * r, reverse: true }));
  }
  return hits;
}

function riser(ctx: FillContext): FillHit[] {
  const loudest = loudestSlice(ctx.slices);
  return [makeHit(0, lasting(loudest, 1.2 * ctx.span), 0.9, { rate: 0.5, rateEnd: 2, voice: loudest.voice, vel: 110 })];
}

function repeat(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const last = ctx.slices[ctx.slices.length - 1].start;
  const inWindow = ctx.slices.filter((s) => s.start >= last - b);
  const o = inWindow[0].start;
  const hits: FillHit[] = [];
  for (let a = 0; a < 4; a++) {
    const n = 2 ** a;
    const len = b / n;
    const group = inWindow.filter((s) => s.start - o < len);
    for (let m = 0; m < n; m++) {
      for (const x of group) hits.push(makeHit(a * b + m * len + (x.start - o), cappedAt(x, len), a === 0 ? 0.9 : 0.55));
    }
  }
  return hits;
}

function freeze(ctx: FillContext): FillHit[] {
  const step = ctx.beat / 8;
  const c = rawSlice(ctx.fillStart, step);
  const hits: FillHit[] = [];
  for (let a = 0; a * step < ctx.span; a++) hits.push(makeHit(a * step, c, a === 0 ? 1 : 0.85));
  return hits;
}

function ratchet(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const x = loudestSlice(ctx.slices);
  const hits: FillHit[] = [];
  let o = 0;
  for (let j = 0; j < 4; j++) {
    const n = 2 ** j;
    const len = b / (2 * n);
    for (let i = 0; i < n; i++, o++) {
      hits.push(makeHit((j * b) / 2 + i * len, cappedAt(x, len), 0.7 + (0.3 * o) / 14, { rate: 1 + 0.06 * o }));
    }
  }
  return hits;
}

function scatter(ctx: FillContext): FillHit[] {
  const count = ctx.slices.length;
  const hits: FillHit[] = [];
  for (let r = 0; r < Math.min(8, count); r++) {
    hits.push(makeHit((r * ctx.beat) / 4, ctx.slices[(3 * r) % count], r % 2 === 0 ? 0.95 : 0.7));
  }
  return hits;
}

function rewind(ctx: FillContext): FillHit[] {
  return [makeHit(0, rawSlice(ctx.fillStart, ctx.span), 0.95, { rate: 0.7, rateEnd: 2.6, reverse: true, voice: 'mid', vel: 110 })];
}

function drag(ctx: FillContext): FillHit[] {
  return [makeHit(0, rawSlice(ctx.fillStart, ctx.span), 1, { rate: 0.5, voice: 'mid', vel: 100 })];
}

/** Loops shorter than this are heard as a buzz, not a loop. */
const shortestLoopSec = 0.008;

function micro(ctx: FillContext): FillHit[] {
  const hits: FillHit[] = [];
  let t = 0;
  for (let len = ctx.beat / 2; t < ctx.span && len > shortestLoopSec; len /= 2) {
    const c = rawSlice(ctx.fillStart, len);
    for (let pass = 0; pass < 2 && t < ctx.span; pass++, t += len) hits.push(makeHit(t, c, 0.9));
  }
  return hits;
}

export const producerStyles: FillStyle[] = [
  {
    id: 'dropout',
    family: 'space',
    label: 'Drop-Out',
    beats: 2,
    color: '#6fb23b',
    blurb: 'Everything stops. One hit answers.',
    build: dropout,
  },
  {
    id: 'herta',
    family: 'space',
    label: 'Herta Burst',
    beats: 2,
    color: '#a8cc3b',
    blurb: 'Four-note bursts with air between them.',
    build: herta,
  },
  {
    id: 'ghost',
    family: 'space',
    label: 'Ghost Shuffle',
    beats: 1,
    color: '#3bb26f',
    blurb: 'Stays out of the way — ghost notes on the last beat only.',
    build: ghost,
  },
  {
    id: 'push',
    family: 'space',
    label: 'Push',
    beats: 1,
    color: '#3bc9a0',
    blurb: "The groove's own last beat, shoved a 16th late.",
    build: push,
  },
  {
    id: 'doubletime',
    family: 'space',
    label: 'Double-Time',
    beats: 2,
    color: '#3be0c1',
    blurb: 'The last beats replayed at double speed, twice.',
    build: doubletime,
  },
  {
    id: 'halftime',
    family: 'space',
    label: 'Half-Time Drop',
    beats: 4,
    color: '#3bd0e0',
    blurb: 'Whole bar halves — backbeat lands on 3, everything opens up.',
    build: halftime,
  },
  {
    id: 'tapestop',
    family: 'studio',
    label: 'Tape Stop',
    beats: 2,
    color: '#3ba0e0',
    blurb: 'The bar slows to a dead halt on the spot.',
    build: tapestop,
  },
  {
    id: 'gated',
    family: 'studio',
    label: 'Gated Chop',
    beats: 2,
    color: '#5b7fe0',
    blurb: 'The groove itself, gated on and off in 32nds.',
    build: gated,
  },
  {
    id: 'stutter',
    family: 'studio',
    label: 'Stutter Edit',
    beats: 2,
    color: '#8b6fe0',
    blurb: 'One hit, retriggered on an accelerating gate.',
    build: stutter,
  },
  {
    id: 'reverse',
    family: 'studio',
    label: 'Reverse Sweep',
    beats: 2,
    color: '#b06fe0',
    blurb: 'Backwards hits that suck the phrase into the downbeat.',
    build: reverse,
  },
  {
    id: 'riser',
    family: 'studio',
    label: 'Pitch Riser',
    beats: 2,
    color: '#d06fd0',
    blurb: 'One slice climbing a full octave into the one.',
    build: riser,
  },
  {
    id: 'repeat',
    family: 'studio',
    label: 'Beat Repeat',
    beats: 4,
    color: '#e03b7a',
    blurb: 'Last beat, looped four times, chopped finer each pass.',
    build: repeat,
  },
  {
    id: 'freeze',
    family: 'broken',
    label: 'Buffer Freeze',
    beats: 2,
    color: '#8b6fe0',
    blurb: 'One instant, held and repeated to the bar line.',
    build: freeze,
  },
  {
    id: 'ratchet',
    family: 'broken',
    label: 'Ratchet Ladder',
    beats: 2,
    color: '#b06fe0',
    blurb: 'Retriggers doubling in speed, climbing in pitch.',
    build: ratchet,
  },
  {
    id: 'scatter',
    family: 'broken',
    label: 'Scatter',
    beats: 2,
    color: '#d06fd0',
    blurb: "The bar's own hits, dealt back in the wrong order.",
    build: scatter,
  },
  {
    id: 'rewind',
    family: 'broken',
    label: 'Rewind',
    beats: 2,
    color: '#e05b9a',
    blurb: 'The bar sucked backwards, speeding up as it goes.',
    build: rewind,
  },
  {
    id: 'drag',
    family: 'broken',
    label: 'Half-Speed Drag',
    beats: 2,
    color: '#e03b7a',
    blurb: 'The bar at half speed — an octave down, twice as long.',
    build: drag,
  },
  {
    id: 'micro',
    family: 'broken',
    label: 'Micro-Loop',
    beats: 2,
    color: '#ff5c8a',
    blurb: 'A loop collapsing on itself, halving every pass.',
    build: micro,
  },
];
