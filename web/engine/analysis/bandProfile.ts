import { roundHalfUp } from '../round';
import type { BandProfile } from '../types';
import { powerSpectrum } from './spectrum';

export type BandName = keyof BandProfile;

export const spectrumSize = 2048;

/** Lower and upper edge of each band, in Hz. */
export const bandEdges: Readonly<Record<BandName, readonly [number, number]>> = {
  sub: [30, 110],
  body: [120, 550],
  crack: [900, 5000],
  air: [6000, 16000],
};

export interface BinRange {
  first: number;
  last: number;
}

/** Bins summed for a band, both ends included; bin 0 never counts. */
export function bandBins(band: BandName, sr: number): BinRange {
  const binWidth = sr / spectrumSize;
  const [lo, hi] = bandEdges[band];
  return {
    first: Math.max(1, roundHalfUp(lo / binWidth)),
    last: Math.min(spectrumSize / 2 - 1, roundHalfUp(hi / binWidth)),
  };
}

let hann: Float64Array | undefined;

/** Symmetric Hann window over the spectrum frame. */
function hannWindow(): Float64Array {
  if (!hann) {
    hann = new Float64Array(spectrumSize);
    for (let i = 0; i < spectrumSize; i++) {
      hann[i] = 0.5 - 0.5 * Math.cos((2 * Math.PI * i) / (spectrumSize - 1));
    }
  }
  return hann;
}

function bandAmplitude(power: Float32Array, { first, last }: BinRange): number {
  let sum = 0;
  for (let k = first; k <= last; k++) sum += power[k];
  return Math.sqrt(sum);
}

/** Samples from..from + samples.length of a mono mix of the given length. */
export interface MixSpan {
  samples: Float32Array;
  from: number;
  length: number;
}

/** Where the spectrum frame of a hit at sample s starts, in a mix of the given length. */
export function spectrumStart(s: number, sr: number, length: number): number {
  const p = s + roundHalfUp(0.002 * sr);
  return p + spectrumSize > length ? Math.max(0, length - spectrumSize) : p;
}

/**
 * What a hit at sample s sounds like: the amplitude in four bands of the
 * spectrum taken 2 ms after it. Near the end of the buffer the frame moves
 * back so that it ends with the buffer; missing samples count as 0.
 */
export function bandProfile(mono: Float32Array, sr: number, s: number): BandProfile {
  return bandProfileIn({ samples: mono, from: 0, length: mono.length }, sr, s);
}

// The frame and its spectrum, used again for every hit: a long loop has thousands.
const frame = new Float32Array(spectrumSize);
const power = new Float32Array(spectrumSize / 2);

/** bandProfile from a span of the mix that holds the hit's spectrum frame. */
export function bandProfileIn(span: MixSpan, sr: number, s: number): BandProfile {
  const p = spectrumStart(s, sr, span.length);
  const window = hannWindow();
  const end = Math.max(0, Math.min(spectrumSize, span.length - p));
  const at = p - span.from;
  for (let i = 0; i < end; i++) frame[i] = span.samples[at + i] * window[i];
  frame.fill(0, end);
  powerSpectrum(frame, power);
  return {
    sub: bandAmplitude(power, bandBins('sub', sr)),
    body: bandAmplitude(power, bandBins('body', sr)),
    crack: bandAmplitude(power, bandBins('crack', sr)),
    air: bandAmplitude(power, bandBins('air', sr)),
  };
}
