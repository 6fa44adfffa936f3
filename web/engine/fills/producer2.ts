// The Producer II page: the bar worked as a sampler, a tape machine and an
// editor would — chops rearranged, reversed, gated or ducked, one pad held at
// changing divisions, one hit played at changing pitches, and streams of snare
// hits that speed up or settle.
import { pick } from './context';
import { cappedAt, lasting, loudestSlice, makeHit, rawSlice } from './slices';
import type { FillContext, FillHit, FillStyle, Slice } from '../types';

/** A cut of the bar's own audio from `from` seconds into the fill window. */
function windowCut(ctx: FillContext, from: number, dur: number): Slice {
  return rawSlice(ctx.fillStart + from, dur);
}

const repeatDivisions = [2, 4, 6, 8];

function noterepeat(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const x = loudestSlice(ctx.slices);
  const hits: FillHit[] = [];
  repeatDivisions.forEach((n, o) => {
    const len = b / n;
    for (let l = 0; l < n; l++) {
      hits.push(makeHit(o * b + l * len, cappedAt(x, 0.95 * len), l === 0 ? 0.95 : 0.6 + 0.08 * o));
    }
  });
  return hits;
}

const stairPattern = [0, 1, 2, 1];

function staircase(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const n = Math.floor(ctx.span / d);
  const hits: FillHit[] = [];
  for (let l = 0; l < n; l++) {
    const source = Math.floor(l / 4) * 4 + stairPattern[l % 4];
    hits.push(makeHit(l * d, windowCut(ctx, Math.min(source, n - 1) * d, 0.98 * d), l % 4 === 3 ? 0.78 : 1));
  }
  return hits;
}

function swingchop(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const n = Math.floor(ctx.span / d);
  const hits: FillHit[] = [];
  for (let a = 0; a < n; a++) {
    const odd = a % 2 === 1;
    const at = Math.floor(a / 2) * 2 * d + (odd ? (4 * d) / 3 : 0);
    hits.push(makeHit(at, windowCut(ctx, a * d, 1.2 * d), odd ? 0.7 : 0.95));
  }
  return hits;
}

function pingpong(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const n = Math.floor(ctx.span / d);
  const hits: FillHit[] = [];
  for (let a = 0; a < n; a++) {
    const chop = windowCut(ctx, a * d, 0.98 * d);
    hits.push(a % 2 === 0 ? makeHit(a * d, chop, 1) : makeHit(a * d, chop, 0.85, { reverse: true }));
  }
  return hits;
}

/** Seven onsets spread as evenly as sixteen 16ths allow. */
const euclidSteps = [0, 2, 4, 7, 9, 11, 14];

function euclid(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  return euclidSteps
    .filter((step) => step * d < ctx.span)
    .map((step, o) => makeHit(step * d, windowCut(ctx, step * d, 1.6 * d), o % 3 === 0 ? 1 : 0.75));
}

/** Shortest chop that still sounds as a hit rather than a click. */
const minChopSec = 0.006;

function truncate(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const n = Math.floor(ctx.span / d);
  const hits: FillHit[] = [];
  for (let a = 0; a < n; a++) {
    const l = a / Math.max(1, n - 1);
    hits.push(makeHit(a * d, windowCut(ctx, a * d, Math.max(minChopSec, d * (1 - 0.9 * l))), 1));
  }
  return hits;
}

function chromatic(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const x = cappedAt(loudestSlice(ctx.slices), 1.1 * d);
  const hits: FillHit[] = [];
  for (let o = 0; o < 8; o++) {
    hits.push(makeHit(o * d, x, o === 0 || o === 4 ? 1 : 0.72, { rate: 2 ** (o / 12) }));
  }
  return hits;
}

function octave(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const x = loudestSlice(ctx.slices);
  const chop = cappedAt(x, 1.1 * d);
  const hits: FillHit[] = [];
  for (let a = 0; a < 8; a++) {
    hits.push(a % 2 === 0 ? makeHit(a * d, chop, 1) : makeHit(a * d, chop, 0.6, { rate: 2 }));
  }
  hits.push(makeHit(ctx.span - d / 2, cappedAt(x, d), 0.8, { rate: 2 }));
  return hits;
}

function nosedive(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const S = ctx.span;
  const x = loudestSlice(ctx.slices);
  const hits: FillHit[] = [];
  let t = 0;
  let gap = b / 2;
  for (let l = 0; t < S && l < 12; l++) {
    hits.push(makeHit(t, cappedAt(x, 1.2 * gap), 0.65 + (0.35 * l) / 11, { rate: 1 - (0.5 * t) / S }));
    t += gap;
    gap = Math.max(b / 16, 0.72 * gap);
  }
  return hits;
}

function wobble(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 8;
  const n = Math.floor(ctx.span / d);
  const hits: FillHit[] = [];
  for (let a = 0; a < n; a++) {
    const p = (4 * Math.PI * a) / n;
    hits.push(
      makeHit(a * d, windowCut(ctx, a * d, 1.4 * d), 0.85, {
        rate: 1 + 0.07 * Math.sin(p),
        rateEnd: 1 + 0.07 * Math.sin(p + 0.9),
      }),
    );
  }
  return hits;
}

function halfdouble(ctx: FillContext): FillHit[] {
  return [makeHit(0, windowCut(ctx, 0, ctx.beat), 1, { rate: 0.5 }), makeHit(ctx.span / 2, windowCut(ctx, 0, ctx.span), 0.85, { rate: 2 })];
}

function fifths(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let o = 0; o < 8; o++) {
    const t = (o * b) / 2;
    const l = 0.5 + (0.5 * o) / 7;
    const voice = o % 4 === 0 ? 'low' : 'mid';
    const x = pick(ctx, voice, o % 3);
    hits.push(makeHit(t, x, l, { voice }));
    hits.push(makeHit(t, x, 0.45 * l, { rate: 1.5, voice }));
    if (o >= 6) hits.push(makeHit(t, x, 0.3 * l, { rate: 2, voice: 'high' }));
  }
  return hits;
}

function snarerush(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const S = ctx.span;
  const hits: FillHit[] = [];
  let t = 0;
  let gap = b / 2;
  for (let l = 0; t < S && l < 48; l++) {
    const x = lasting(pick(ctx, 'mid', l % 3), Math.min(0.2, 1.3 * gap));
    hits.push(makeHit(t, x, Math.min(1, 0.35 + (0.65 * t) / S), { voice: 'mid', rate: 1 + (0.1 * t) / S }));
    t += gap;
    gap = Math.max(b / 24, 0.86 * gap);
  }
  return hits;
}

const pumpLevels = [0.28, 0.55, 0.8, 1];

function pump(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const n = Math.floor(ctx.span / d);
  const hits: FillHit[] = [];
  for (let l = 0; l < n; l++) {
    hits.push(makeHit(l * d, windowCut(ctx, l * d, 1.15 * d), pumpLevels[l % 4]));
  }
  return hits;
}

/** The gate stops once it would open more often than every 10 ms. */
const minStrobeGapSec = 0.01;

function strobe(ctx: FillContext): FillHit[] {
  const hits: FillHit[] = [];
  let t = 0;
  let gap = ctx.beat / 2;
  while (t < ctx.span && gap > minStrobeGapSec) {
    hits.push(makeHit(t, windowCut(ctx, t, 0.5 * gap), 1));
    t += gap;
    gap *= 0.78;
  }
  return hits;
}

function cutback(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const n = Math.floor(ctx.span / d);
  const hits: FillHit[] = [];
  for (let a = 0; a < n; a++) {
    const source = Math.floor(a / 4) * 4 + (a % 2);
    hits.push(makeHit(a * d, windowCut(ctx, Math.min(source, n - 1) * d, 0.98 * d), a % 4 < 2 ? 1 : 0.78));
  }
  return hits;
}

/** Accents of the 3-3-2 grouping within each eight 16ths. */
const tresillo = new Set([0, 3, 6]);

function stammer(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const chop = windowCut(ctx, 0, 1.4 * d);
  const hits: FillHit[] = [];
  for (let l = 0; l * d < ctx.span; l++) {
    hits.push(makeHit(l * d, chop, tresillo.has(l % 8) ? 1 : 0.4));
  }
  return hits;
}

function bounce(ctx: FillContext): FillHit[] {
  const S = ctx.span;
  const hits: FillHit[] = [];
  let t = 0;
  let gap = ctx.beat / 24;
  for (let l = 0; t < S && l < 40; l++) {
    const x = lasting(pick(ctx, 'mid', l % 3), Math.min(0.25, 1.4 * gap));
    hits.push(makeHit(t, x, Math.max(0.18, 1 - (0.9 * t) / S), { voice: 'mid', rate: 1 + 0.12 * (1 - t / S) }));
    t += gap;
    gap *= 1.28;
  }
  return hits;
}

export const producer2Styles: FillStyle[] = [
  {
    id: 'noterepeat',
    family: 'sampler',
    label: 'Note Repeat',
    beats: 4,
    color: '#3bd6e0',
    blurb: 'One pad held down, the division changing every beat.',
    build: noterepeat,
  },
  {
    id: 'staircase',
    family: 'sampler',
    label: 'Staircase',
    beats: 4,
    color: '#3bb8e0',
    blurb: 'Three 16ths forward, one back — climbs the bar with a hitch.',
    build: staircase,
  },
  {
    id: 'swingchop',
    family: 'sampler',
    label: 'Swung Chop',
    beats: 2,
    color: '#3b9ae0',
    blurb: 'The bar chopped to 16ths and re-timed with hard swing.',
    build: swingchop,
  },
  {
    id: 'pingpong',
    family: 'sampler',
    label: 'Ping-Pong',
    beats: 2,
    color: '#4b7ce0',
    blurb: 'Every other 16th of the bar plays backwards.',
    build: pingpong,
  },
  {
    id: 'euclid',
    family: 'sampler',
    label: 'Euclid Gate',
    beats: 4,
    color: '#5f6ce0',
    blurb: 'Seven gates spread as evenly as sixteen steps allow.',
    build: euclid,
  },
  {
    id: 'truncate',
    family: 'sampler',
    label: 'Truncate',
    beats: 2,
    color: '#7a60e0',
    blurb: 'Steady 16ths, each one gated shorter than the last.',
    build: truncate,
  },
  {
    id: 'chromatic',
    family: 'pitch',
    label: 'Chromatic Chop',
    beats: 2,
    color: '#9a5ce0',
    blurb: 'One hit walked up eight semitones, a 16th at a time.',
    build: chromatic,
  },
  {
    id: 'octave',
    family: 'pitch',
    label: 'Octave Jump',
    beats: 2,
    color: '#b45ce0',
    blurb: 'The same chop flipping an octave every 16th.',
    build: octave,
  },
  {
    id: 'nosedive',
    family: 'pitch',
    label: 'Nose Dive',
    beats: 2,
    color: '#ce5cd8',
    blurb: 'Retriggers closing up while the pitch falls away underneath.',
    build: nosedive,
  },
  {
    id: 'wobble',
    family: 'pitch',
    label: 'Wobble',
    beats: 2,
    color: '#e05cc0',
    blurb: 'The bar chopped and fluttering — worn tape, still in time.',
    build: wobble,
  },
  {
    id: 'halfdouble',
    family: 'pitch',
    label: 'Half Then Double',
    beats: 4,
    color: '#e05ca0',
    blurb: 'Two beats at half speed, then the whole bar crammed into two.',
    build: halfdouble,
  },
  {
    id: 'fifths',
    family: 'pitch',
    label: 'Fifth Stack',
    beats: 4,
    color: '#e05c80',
    blurb: 'Every hit doubled a fifth above itself — the kit, harmonised.',
    build: fifths,
  },
  {
    id: 'snarerush',
    family: 'edit',
    label: 'Snare Rush',
    beats: 4,
    color: '#edaa4a',
    blurb: 'One snare accelerating smoothly across the bar to the drop.',
    build: snarerush,
  },
  {
    id: 'pump',
    family: 'edit',
    label: 'Sidechain Pump',
    beats: 4,
    color: '#e0bd3b',
    blurb: 'The bar chopped to 16ths and ducked hard on every beat.',
    build: pump,
  },
  {
    id: 'strobe',
    family: 'edit',
    label: 'Strobe Gate',
    beats: 2,
    color: '#d3d13b',
    blurb: 'A gate that closes faster and faster — 8ths down to 32nds.',
    build: strobe,
  },
  {
    id: 'cutback',
    family: 'edit',
    label: 'Cut-Back',
    beats: 2,
    color: '#b0d43b',
    blurb: 'Advance two 16ths, jump back two, over and over.',
    build: cutback,
  },
  {
    id: 'stammer',
    family: 'edit',
    label: 'Stammer',
    beats: 2,
    color: '#86d44f',
    blurb: 'One chop grouped 3-3-2 — the tresillo, as an edit.',
    build: stammer,
  },
  {
    id: 'bounce',
    family: 'edit',
    label: 'Bounce Out',
    beats: 4,
    color: '#5cd472',
    blurb: 'A 32nd flurry that slows to nothing — a dropped stick settling.',
    build: bounce,
  },
];
