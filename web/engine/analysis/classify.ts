import { roundHalfUp } from '../round';
import type { BandProfile, Onset, OnsetOrigin, Voice, VoiceScores } from '../types';

/** Voice weights, keyed like the scores they weigh. */
export type VoiceGains = VoiceScores;

/** A hit found by one detector, before it is classified. */
export interface Candidate {
  time: number;
  amp: number;
  origin: OnsetOrigin;
  bands: BandProfile;
}

export interface VoiceChoice {
  primary: Voice;
  voices: Voice[];
}

const absenceRatio = 0.012;
const hatAirShare = 0.04;
const snareFallback = 0.6;
const layerThreshold: Readonly<Record<Voice, number>> = { low: 0.35, mid: 0.4, high: 0.3 };
const detectorVoice: Readonly<Record<Exclude<OnsetOrigin, 'wide'>, Voice>> = { kick: 'low', hat: 'high' };

/** The 95th-percentile value of a band over all candidates; 0 with none. */
export function bandReference(values: readonly number[]): number {
  if (values.length === 0) return 0;
  const sorted = Float64Array.from(values).sort();
  return sorted[Math.floor(0.95 * (sorted.length - 1))];
}

/**
 * A candidate's value against its band's reference, capped at 1; 0 for every
 * candidate when the band is absent from the loop (its reference is a small
 * share of the loudest band's reference).
 */
export function bandScore(value: number, reference: number, gain: number, loudest: number): number {
  if (reference < (absenceRatio / Math.max(0.01, gain)) * loudest) return 0;
  return Math.min(1, value / reference);
}

export function velocityCurve(x: number): number {
  return Math.max(1, Math.min(127, roundHalfUp(127 * Math.pow(x, 0.6))));
}

/** Main voice (ties favour kick, then snare) and the voices a hit sounds. */
export function voiceChoice(scores: VoiceScores, gains: VoiceGains, layered: boolean): VoiceChoice {
  const weighted: Record<Voice, number> = {
    low: scores.kick * gains.kick,
    mid: scores.snare * gains.snare,
    high: scores.hat * gains.hat,
  };
  let primary: Voice;
  if (weighted.low >= weighted.mid && weighted.low >= weighted.high) primary = 'low';
  else if (weighted.mid >= weighted.high) primary = 'mid';
  else primary = 'high';
  if (!layered) return { primary, voices: [primary] };
  const voices = (['low', 'mid', 'high'] as const).filter((v) => weighted[v] > layerThreshold[v]);
  return { primary, voices: voices.length > 0 ? voices : [primary] };
}

/**
 * Scores every candidate against references taken from all of them, gives
 * each its voices and velocities, and keeps the wide hits plus the extra
 * detectors' hits that confirm their own voice, in time order.
 */
export function classifyCandidates(candidates: readonly Candidate[], gains: VoiceGains, layered: boolean): Onset[] {
  const ref: BandProfile = {
    sub: bandReference(candidates.map((c) => c.bands.sub)),
    body: bandReference(candidates.map((c) => c.bands.body)),
    crack: bandReference(candidates.map((c) => c.bands.crack)),
    air: bandReference(candidates.map((c) => c.bands.air)),
  };
  const loudest = Math.max(ref.sub, ref.body, ref.crack, ref.air, 1e-9);
  const score = (value: number, reference: number, gain: number) => bandScore(value, reference, gain, loudest);

  const kept: Onset[] = [];
  for (const { time, amp, origin, bands } of candidates) {
    const total = bands.sub + bands.body + bands.crack + bands.air || 1;
    const body = score(bands.body, ref.body, gains.snare);
    const crack = score(bands.crack, ref.crack, gains.snare);
    const airless = bands.air / total < hatAirShare / Math.max(0.01, gains.hat) && origin !== 'hat';
    const scores: VoiceScores = {
      kick: score(bands.sub, ref.sub, gains.kick),
      snare: Math.max(Math.sqrt(body * crack), snareFallback * crack),
      hat: airless ? 0 : score(bands.air, ref.air, gains.hat),
    };
    const choice = voiceChoice(scores, gains, layered);
    let band: Voice;
    let voices: Voice[];
    if (origin === 'wide') {
      band = choice.primary;
      voices = choice.voices;
    } else {
      band = detectorVoice[origin];
      voices = choice.voices.includes(band) ? [band] : [];
    }
    if (voices.length === 0) continue;

    const level: Record<Voice, number> = {
      low: score(bands.sub, ref.sub, 1),
      mid: Math.max(score(bands.body, ref.body, 1), score(bands.crack, ref.crack, 1)),
      high: score(bands.air, ref.air, 1),
    };
    const vels: Partial<Record<Voice, number>> = {};
    for (const v of voices) vels[v] = velocityCurve(level[v]);
    kept.push({ time, velocity: 0, amp, band, voices, vels, origin, bands, scores });
  }

  const loudestAmp = kept.reduce((a, o) => Math.max(a, o.amp), 0) || 1;
  for (const onset of kept) onset.velocity = velocityCurve(onset.amp / loudestAmp);
  return kept;
}
