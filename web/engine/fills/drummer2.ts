// The Drummer II page: snare rudiments with their stickings, linear patterns
// and tuplets that cross the pulse, and grooves of named traditions, all
// played from the bar's own detected hits.
import { pick } from './context';
import { cappedAt, makeHit } from './slices';
import type { FillContext, FillHit, FillStyle, Voice } from '../types';

/** Hand 1 is played from the second-loudest snare, a touch higher, so doubles read as two hands. */
function handRate(hand: number, rate: number): number {
  return hand === 1 ? rate : 1;
}

const fiveStrokeSticking = [0, 0, 1, 1];

function fivestroke(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let o = 0; o < 2; o++) {
    const t = o * b;
    fiveStrokeSticking.forEach((hand, f) => {
      hits.push(makeHit(t + (f * b) / 8, pick(ctx, 'mid', hand), 0.32, { rate: handRate(hand, 1.04) }));
    });
    hits.push(makeHit(t + b / 2, pick(ctx, 'mid', o), 1));
  }
  return hits;
}

const sixStrokeSticking = [0, 1, 1, 0, 0, 1];

function sixstroke(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let o = 0; o < 2; o++) {
    sixStrokeSticking.forEach((hand, l) => {
      const gain = l === 0 || l === 5 ? 1 : 0.3;
      hits.push(makeHit(o * b + (l * b) / 6, pick(ctx, 'mid', hand), gain, { rate: handRate(hand, 1.05) }));
    });
  }
  return hits;
}

function ruff(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let r = 0; r < 4; r++) {
    const t = (r * b) / 2;
    const a = 0.55 + (0.45 * r) / 3;
    hits.push(makeHit(Math.max(0, t - 0.028), pick(ctx, 'mid', r + 1), 0.22 * a, { rate: 1.08 }));
    hits.push(makeHit(Math.max(0, t - 0.014), pick(ctx, 'mid', r + 2), 0.28 * a, { rate: 1.06 }));
    hits.push(makeHit(t, pick(ctx, 'mid', r), a));
  }
  return hits;
}

function flamtap(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let r = 0; r < 8; r++) {
    const t = (r * b) / 2;
    const h = r % 2;
    const l = 0.5 + (0.5 * r) / 7;
    hits.push(makeHit(Math.max(0, t - 0.019), pick(ctx, 'mid', h + 1), 0.36 * l, { rate: 1.06 }));
    hits.push(makeHit(t, pick(ctx, 'mid', h), l));
    hits.push(makeHit(t + b / 4, pick(ctx, 'mid', h), 0.4 * l));
  }
  return hits;
}

const invertedSticking = [0, 1, 1, 0, 1, 0, 0, 1];
const invertedAccents = new Set([0, 3, 4, 7]);

function invdiddle(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  return invertedSticking.map((hand, i) =>
    makeHit((i * b) / 4, pick(ctx, 'mid', hand), invertedAccents.has(i) ? 0.95 : 0.42, {
      rate: handRate(hand, 1.05),
    }),
  );
}

function buzz(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 8;
  const n = Math.floor(ctx.span / d);
  const hits: FillHit[] = [];
  for (let l = 0; l < n; l++) {
    const f = l / Math.max(1, n - 1);
    const g = 0.1 + 0.5 * f * f;
    const x = cappedAt(pick(ctx, 'mid', l % 3), 1.6 * d);
    hits.push(makeHit(l * d, x, g, { rate: 1 + 0.03 * (l % 2) }));
    hits.push(makeHit(l * d + 0.42 * d, x, 0.55 * g, { rate: 1.07 }));
  }
  hits.push(makeHit(ctx.span - d, pick(ctx, 'mid', 0), 1));
  return hits;
}

const linearGroups = [3, 4, 5, 4];

/** The kick opens each group; snare and hat alternate after it. */
function linearVoice(a: number): Voice {
  if (a === 0) return 'low';
  return a % 2 === 1 ? 'mid' : 'high';
}

function linear16(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  let r = 0;
  for (const size of linearGroups) {
    for (let a = 0; a < size; a++, r++) {
      const voice = linearVoice(a);
      hits.push(makeHit((r * b) / 4, pick(ctx, voice, a), a === 0 ? 0.95 : 0.5, { voice }));
    }
  }
  return hits;
}

const rotation: Voice[] = ['low', 'mid', 'high'];

function linear32(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let r = 0; r < 16; r++) {
    const voice = rotation[r % 3];
    hits.push(makeHit((r * b) / 8, pick(ctx, voice, r % 2), 0.4 + (0.55 * r) / 15, { voice }));
  }
  return hits;
}

const fiveAccents = [0, 5, 10, 15];

function fivepoly(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let h = 0; h < 16; h++) {
    const at = (h * b) / 4;
    const accent = fiveAccents.indexOf(h);
    if (accent >= 0) {
      const next = fiveAccents[accent + 1] ?? 16;
      const x = cappedAt(pick(ctx, 'mid', h % 2), (((next - h) * b) / 4) * 1.1);
      hits.push(makeHit(at, x, ctx.toBackbeat(x), { voice: 'mid' }));
    } else {
      const voice: Voice = h % 2 === 1 ? 'low' : 'mid';
      const x = voice === 'low' ? pick(ctx, 'low', 0) : pick(ctx, 'mid', 2);
      hits.push(makeHit(at, x, 0.13 + (0.09 * h) / 16, { voice }));
    }
  }
  return hits;
}

function quintuplet(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let r = 0; r < 10; r++) {
    const gain = r === 0 || r === 5 ? 1 : 0.5;
    hits.push(makeHit((r * b) / 5, pick(ctx, 'mid', r % 3), gain, { rate: 1 - (0.26 * r) / 9 }));
  }
  return hits;
}

function septuplet(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  for (let o = 0; o < 14; o++) {
    const a = o / 13;
    const onHat = o === 3 || o === 10;
    const voice: Voice = onHat ? 'high' : 'mid';
    const x = onHat ? pick(ctx, 'high', o % 2) : pick(ctx, 'mid', o % 3);
    const gain = Math.min(1, (o % 7 === 0 ? 0.9 : 0.4) + 0.3 * a);
    hits.push(makeHit((o * b) / 7, x, gain, { rate: 1 - 0.18 * a, voice }));
  }
  return hits;
}

const dottedEighths = [0, 3, 6, 9, 12];

function modulation(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const hits: FillHit[] = [];
  dottedEighths.forEach((step, h) => {
    if (h % 2 === 0) hits.push(makeHit(step * d, pick(ctx, 'low', 0), 0.9, { voice: 'low' }));
    else hits.push(makeHit(step * d, pick(ctx, 'mid', 0), 1, { voice: 'mid' }));
    hits.push(makeHit((step + 1.5) * d, pick(ctx, 'high', h), 0.3, { voice: 'high' }));
  });
  hits.push(makeHit(14 * d, pick(ctx, 'mid', 1), 0.6, { voice: 'mid' }));
  hits.push(makeHit(15 * d, pick(ctx, 'mid', 2), 0.85, { voice: 'mid' }));
  return hits;
}

const secondLineKicks = [0, 1.5, 2.5];
const secondLineTargets = [1, 3];
const secondLineGhosts = [0.75, 1.75, 2.25, 3.5];

function secondline(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const hits: FillHit[] = [];
  secondLineKicks.forEach((pos, a) => {
    hits.push(makeHit(pos * b, pick(ctx, 'low', a % 2), 0.95, { voice: 'low' }));
  });
  secondLineTargets.forEach((target, a) => {
    for (let l = 0; l < 3; l++) {
      hits.push(makeHit(target * b - ((3 - l) * b) / 8, pick(ctx, 'mid', l), 0.2 + 0.08 * l, { voice: 'mid' }));
    }
    hits.push(makeHit(target * b, pick(ctx, 'mid', a), 1, { voice: 'mid' }));
  });
  secondLineGhosts.forEach((pos, a) => {
    hits.push(makeHit(pos * b, pick(ctx, 'mid', a + 1), 0.22, { voice: 'mid' }));
  });
  return hits;
}

function onedrop(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  return [
    makeHit(0, pick(ctx, 'high', 0), 0.3, { voice: 'high' }),
    makeHit(b / 2, pick(ctx, 'high', 1), 0.24, { voice: 'high' }),
    makeHit(b, pick(ctx, 'low', 0), 1, { voice: 'low' }),
    makeHit(b, pick(ctx, 'mid', 0), 1, { voice: 'mid' }),
    makeHit(1.5 * b, pick(ctx, 'high', 0), 0.28, { voice: 'high' }),
    makeHit(1.75 * b, pick(ctx, 'mid', 1), 0.3, { voice: 'mid' }),
  ];
}

const surdoSteps = [4, 12];
const surdoOffSteps = [0, 8];
const telecotecoSteps = [0, 3, 4, 6, 7, 10, 11, 14];

function samba(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const hits: FillHit[] = [];
  surdoSteps.forEach((step, l) => {
    hits.push(makeHit(step * d, pick(ctx, 'low', l), 1, { rate: 0.94, voice: 'low' }));
  });
  surdoOffSteps.forEach((step, l) => {
    hits.push(makeHit(step * d, pick(ctx, 'low', l + 1), 0.45, { voice: 'low' }));
  });
  telecotecoSteps.forEach((step, l) => {
    hits.push(makeHit(step * d, pick(ctx, 'high', l % 3), step % 4 === 0 ? 0.8 : 0.5, { voice: 'high' }));
  });
  return hits;
}

function train(ctx: FillContext): FillHit[] {
  const b = ctx.beat;
  const d = b / 4;
  const hits: FillHit[] = [];
  for (let a = 0; a < 8; a++) {
    const backbeat = a % 4 === 2;
    hits.push(makeHit(a * d, pick(ctx, 'mid', a % 3), backbeat ? 1 : 0.26, { voice: 'mid' }));
    if (!backbeat) hits.push(makeHit(a * d + 0.45 * d, pick(ctx, 'mid', (a + 1) % 3), 0.16, { voice: 'mid' }));
  }
  for (let a = 0; a < 2; a++) hits.push(makeHit(a * b, pick(ctx, 'low', 0), 0.8, { voice: 'low' }));
  return hits;
}

function blast(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 8;
  const hits: FillHit[] = [];
  for (let l = 0; l < 16; l++) {
    if (l % 2 === 1) {
      hits.push(makeHit(l * d, pick(ctx, 'mid', 0), 0.92, { voice: 'mid' }));
      hits.push(makeHit(l * d, pick(ctx, 'high', 0), 0.5, { voice: 'high' }));
    } else {
      hits.push(makeHit(l * d, pick(ctx, 'low', 0), 0.95, { voice: 'low' }));
    }
  }
  return hits;
}

/** 16th step, voice and gain of each hit of the chopped break. */
const jungleHits: [number, Voice, number][] = [
  [0, 'low', 1],
  [4, 'mid', 1],
  [6.5, 'low', 0.85],
  [7, 'low', 0.7],
  [11, 'mid', 0.95],
  [14, 'mid', 0.6],
];

function jungle(ctx: FillContext): FillHit[] {
  const d = ctx.beat / 4;
  const hits = jungleHits.map(([step, voice, gain], m) => makeHit(step * d, pick(ctx, voice, m % 2), gain, { voice }));
  for (let f = 0; f < 16; f += 2) {
    hits.push(makeHit(f * d + d / 2, pick(ctx, 'high', f % 3), 0.22, { voice: 'high' }));
  }
  return hits;
}

export const drummer2Styles: FillStyle[] = [
  {
    id: 'fivestroke',
    family: 'rudiment',
    label: 'Five-Stroke Roll',
    beats: 2,
    color: '#d94f3b',
    blurb: 'Two doubles and a release stroke — RRLLR, twice.',
    build: fivestroke,
  },
  {
    id: 'sixstroke',
    family: 'rudiment',
    label: 'Six-Stroke Roll',
    beats: 2,
    color: '#e0663b',
    blurb: 'Accent, two doubles, accent — sextuplets, one per beat.',
    build: sixstroke,
  },
  {
    id: 'ruff',
    family: 'rudiment',
    label: 'Drag Ruff',
    beats: 2,
    color: '#e07d3b',
    blurb: 'Two crushed grace notes ahead of every stroke.',
    build: ruff,
  },
  {
    id: 'flamtap',
    family: 'rudiment',
    label: 'Flam Tap',
    beats: 4,
    color: '#e0943b',
    blurb: 'Flam, then tap, alternating hands the whole bar.',
    build: flamtap,
  },
  {
    id: 'invdiddle',
    family: 'rudiment',
    label: 'Inverted Diddle',
    beats: 2,
    color: '#e0ab3b',
    blurb: 'RLLR LRRL — the double lands in the middle, not the front.',
    build: invdiddle,
  },
  {
    id: 'buzz',
    family: 'rudiment',
    label: 'Buzz Roll',
    beats: 4,
    color: '#e0c23b',
    blurb: 'Pressed multi-bounce, swelling across the whole bar.',
    build: buzz,
  },
  {
    id: 'linear16',
    family: 'cross',
    label: 'Linear Bar',
    beats: 4,
    color: '#cdd93b',
    blurb: 'A full bar of 16ths, no two voices ever together.',
    build: linear16,
  },
  {
    id: 'linear32',
    family: 'cross',
    label: 'Linear Burst',
    beats: 2,
    color: '#a5d43b',
    blurb: '32nd rotation — kick, snare, hat, round and round, building.',
    build: linear32,
  },
  {
    id: 'fivepoly',
    family: 'cross',
    label: 'Five Over Four',
    beats: 4,
    color: '#6fcf5a',
    blurb: 'Accents every fifth 16th — lands exactly on the downbeat.',
    build: fivepoly,
  },
  {
    id: 'quintuplet',
    family: 'cross',
    label: 'Quintuplet Run',
    beats: 2,
    color: '#3bc98a',
    blurb: 'Five to the beat, falling in pitch — an odd number of hands.',
    build: quintuplet,
  },
  {
    id: 'septuplet',
    family: 'cross',
    label: 'Septuplet Sweep',
    beats: 2,
    color: '#3bc4b0',
    blurb: 'Seven to the beat, one long crescendo into the one.',
    build: septuplet,
  },
  {
    id: 'modulation',
    family: 'cross',
    label: 'Metric Modulation',
    beats: 4,
    color: '#3bbfd0',
    blurb: 'Plays a slower groove on dotted 8ths, then snaps back.',
    build: modulation,
  },
  {
    id: 'secondline',
    family: 'tradition',
    label: 'Second Line',
    beats: 4,
    color: '#3b8fe0',
    blurb: 'New Orleans street beat — syncopated bass drum, rolling snare.',
    build: secondline,
  },
  {
    id: 'onedrop',
    family: 'tradition',
    label: 'One Drop',
    beats: 2,
    color: '#6b7ae0',
    blurb: 'Nothing on the one. Kick and snare crack together on three.',
    build: onedrop,
  },
  {
    id: 'samba',
    family: 'tradition',
    label: 'Samba Break',
    beats: 4,
    color: '#9a6ae0',
    blurb: 'Surdo on two and four under a telecoteco 16th figure.',
    build: samba,
  },
  {
    id: 'train',
    family: 'tradition',
    label: 'Train Beat',
    beats: 2,
    color: '#c25ee0',
    blurb: 'Buzzing 16ths on the snare with the backbeat riding over them.',
    build: train,
  },
  {
    id: 'blast',
    family: 'tradition',
    label: 'Blast Beat',
    beats: 2,
    color: '#e05ec4',
    blurb: 'Kick and snare alternating 32nds, hat locked to the snare.',
    build: blast,
  },
  {
    id: 'jungle',
    family: 'tradition',
    label: 'Jungle Chop',
    beats: 4,
    color: '#e05e8f',
    blurb: 'Break-style: snares dragged off the grid over a ghosted bed.',
    build: jungle,
  },
];
