import { nodeAudio } from '../../test/fixtures/render/nodeAudio';
import { bar, constant, phrase, rate } from '../../test/fixtures/render/phrases';
import { assemblePhrase } from '../../engine/render/assemblePhrase';
import { fillPhraseAudio, readyPhraseMemory } from './fillPhrase';
import type { BuiltFill } from './types';

const unit = 2 * rate; // one bar at 120 BPM
const fillOf = (id: string, level: number): BuiltFill => ({
  id,
  phrase: phrase(120, 1.5, []),
  final: bar(nodeAudio, [constant(level, unit), constant(level, unit)]),
  fillWave: { peaks: [], tone: [] },
});

describe('the selected fill phrase with its memory made ahead', () => {
  beforeAll(() => {
    vi.stubGlobal('AudioBuffer', nodeAudio.AudioBuffer);
    vi.stubGlobal('OfflineAudioContext', nodeAudio.OfflineAudioContext);
  });
  afterAll(() => vi.unstubAllGlobals());

  const expectPhrase = (audio: AudioBuffer, barAudio: AudioBuffer, fill: BuiltFill) => {
    const made = assemblePhrase(barAudio, fill.final, fill.phrase, nodeAudio);
    expect(audio.length).toBe(made.length);
    for (let c = 0; c < made.numberOfChannels; c++) {
      const expected = made.getChannelData(c);
      expect(audio.getChannelData(c).findIndex((v, i) => v !== expected[i])).toBe(-1);
    }
  };

  it('takes the buffer made for its bar once: the next phrase gets memory of its own', () => {
    const barAudio = bar(nodeAudio, [constant(0.5, unit), constant(0.4, unit)]);
    readyPhraseMemory(barAudio, 120);
    const first = fillOf('first', 0.25);
    const second = fillOf('second', 0.3);
    const firstAudio = fillPhraseAudio(barAudio, first);
    const secondAudio = fillPhraseAudio(barAudio, second);
    expect(secondAudio).not.toBe(firstAudio);
    expectPhrase(firstAudio, barAudio, first);
    expectPhrase(secondAudio, barAudio, second);
  });

  it.each([
    { name: 'another bar', otherBar: true, bpm: 120 },
    { name: 'another tempo', otherBar: false, bpm: 90 },
  ])('leaves a buffer made for $name alone', ({ otherBar, bpm }) => {
    const barAudio = bar(nodeAudio, [constant(0.5, unit), constant(0.4, unit)]);
    readyPhraseMemory(otherBar ? bar(nodeAudio, [constant(0.1, unit)]) : barAudio, bpm);
    const fill = fillOf(`fill at ${bpm}`, 0.25);
    expectPhrase(fillPhraseAudio(barAudio, fill), barAudio, fill);
  });
});
