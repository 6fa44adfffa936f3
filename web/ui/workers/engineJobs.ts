// The engine work that runs in a worker: each job takes and returns plain,
// cloneable data (channel arrays, analysis records, phrases without their
// style's functions), so the same table answers in a worker or in the page.
import { detectOnsetsInMono } from '../../engine/analysis/onsets';
import { plainAudio } from '../../engine/analysis/plainAudio';
import { FillCatalog } from '../../engine/fills/catalog';
import { buildPhrase } from '../../engine/phrase';
import type { AudioData, GrooveAnalysis, OnsetResult, Phrase } from '../../engine/types';
import { findCaptureLoop, type CaptureFind } from '../shell/captureLoop';
import { waveSummary, type WaveSummary } from '../wave/waveSummary';

/** Audio as channel arrays; what crosses to a worker by transfer. */
export interface ChannelAudio {
  sampleRate: number;
  channels: Float32Array[];
}

/** A buffer's mono mix: all that onset detection reads of it, half the size of stereo. */
export interface MonoAudio {
  sampleRate: number;
  mono: Float32Array;
}

/**
 * What phrase building reads of a bar: its length, and its first channel up
 * to the phrase unit's end (the slices' peaks). A whole long loop need not
 * cross for one bar's phrase.
 */
export interface BarWindow {
  sampleRate: number;
  length: number;
  numberOfChannels: number;
  first: Float32Array;
}

/** A phrase as it crosses back: the style travels as its id. */
export type PlainPhrase = Omit<Phrase, 'style'> & { styleId: string };

function fromChannels({ sampleRate, channels }: ChannelAudio): AudioData {
  return plainAudio(channels, sampleRate);
}

function fromWindow({ sampleRate, length, numberOfChannels, first }: BarWindow): AudioData {
  return {
    sampleRate,
    length,
    numberOfChannels,
    duration: length / sampleRate,
    getChannelData: () => first,
  };
}

function styleOf(id: string) {
  const style = FillCatalog.find((s) => s.id === id);
  if (!style) throw new RangeError(`no fill style ${id}`);
  return style;
}

export const engineJobs = {
  onsets: (args: { audio: MonoAudio }): OnsetResult => detectOnsetsInMono(args.audio.mono, args.audio.sampleRate),
  phrase: (args: { bar: BarWindow; analysis: GrooveAnalysis; styleId: string }): PlainPhrase => {
    const { style, ...rest } = buildPhrase(args.analysis, styleOf(args.styleId), fromWindow(args.bar));
    return { ...rest, styleId: style.id };
  },
  capture: (args: { audio: MonoAudio; hostBpm: number }): CaptureFind => {
    const { mono, sampleRate } = args.audio;
    return findCaptureLoop(detectOnsetsInMono(mono, sampleRate), mono.length / sampleRate, sampleRate, args.hostBpm);
  },
  wave: (args: { audio: ChannelAudio; bins: number }): WaveSummary => waveSummary(fromChannels(args.audio), args.bins),
};

export type EngineJobs = typeof engineJobs;
export type JobName = keyof EngineJobs;
export type JobArgs<K extends JobName> = Parameters<EngineJobs[K]>[0];
export type JobResult<K extends JobName> = ReturnType<EngineJobs[K]>;

/** The phrase with its style put back. */
export function phraseOf({ styleId, ...rest }: PlainPhrase): Phrase {
  return { ...rest, style: styleOf(styleId) };
}
