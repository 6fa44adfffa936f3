// The engine work that runs in a worker: each job takes and returns plain,
// cloneable data (channel arrays, analysis records), so the same table answers
// in a worker or in the page.
import { analyseGroove } from '../../engine/analysis/groove';
import { plainAudio } from '../../engine/analysis/plainAudio';
import { estimateTempo } from '../../engine/analysis/tempo';
import type { AudioData, GrooveAnalysis } from '../../engine/types';
import { captureLoop } from '../shell/captureLoop';

/** Audio as channel arrays; what crosses to a worker by transfer. */
export interface ChannelAudio {
  sampleRate: number;
  channels: Float32Array[];
}

function fromChannels({ sampleRate, channels }: ChannelAudio): AudioData {
  return plainAudio(channels, sampleRate);
}

function channelsOf(audio: AudioData): ChannelAudio {
  return { sampleRate: audio.sampleRate, channels: Array.from({ length: audio.numberOfChannels }, (_, c) => audio.getChannelData(c)) };
}

const silentAudio = (numberOfChannels: number, length: number, sampleRate: number) =>
  plainAudio(
    Array.from({ length: numberOfChannels }, () => new Float32Array(length)),
    sampleRate,
  );

export const engineJobs = {
  tempo: (args: { audio: ChannelAudio }): number | null => estimateTempo(fromChannels(args.audio)),
  groove: (args: { audio: ChannelAudio; bpm: number }): GrooveAnalysis => analyseGroove(fromChannels(args.audio), args.bpm),
  capture: (args: { id: number; audio: ChannelAudio; hostBpm: number }) => {
    const found = captureLoop(args.id, fromChannels(args.audio), args.hostBpm, silentAudio);
    return { ...found, audio: channelsOf(found.audio) };
  },
};

export type EngineJobs = typeof engineJobs;
export type JobName = keyof EngineJobs;
export type JobArgs<K extends JobName> = Parameters<EngineJobs[K]>[0];
export type JobResult<K extends JobName> = ReturnType<EngineJobs[K]>;
