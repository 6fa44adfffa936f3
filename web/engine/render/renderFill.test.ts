import { renderFill } from './renderFill';
import {
  bar,
  constant,
  hit,
  lastAudible,
  phrase,
  ramp,
  rate,
  rateCases,
  rateEndError,
  ratePhrase,
  rawCut,
} from '../../test/fixtures/render/phrases';
import { nodeAudio } from '../../test/fixtures/render/nodeAudio';
import type { WebAudio } from './webAudio';

const barFrames = 96000; // one bar at 120 BPM
const frame = (sec: number) => Math.round(sec * rate);

/** The Node engine, noting when each buffer player is told to stop. */
function withStops(): { audio: WebAudio; stops: number[] } {
  const stops: number[] = [];
  class Context extends nodeAudio.OfflineAudioContext {
    createBufferSource(): AudioBufferSourceNode {
      const player = super.createBufferSource();
      const stop = player.stop.bind(player);
      player.stop = (when?: number) => {
        stops.push(when ?? 0);
        stop(when);
      };
      return player;
    }
  }
  return { audio: { ...nodeAudio, OfflineAudioContext: Context }, stops };
}

describe('renderFill', () => {
  it('a 1-beat fill at 120 BPM: bar cut by 1.5 s, player stopped at 1.52 s, hits after', async () => {
    const { audio, stops } = withStops();
    const source = bar(nodeAudio, [constant(0.5, barFrames), constant(0.25, barFrames)]);
    // A steady bar has no crossings: the 30 Hz floor gives the longest fade, 30 ms.
    const out = await renderFill(source, phrase(120, 1.5, [hit(0.25, rawCut(0, 0.1), 0.5)]), audio);
    expect([out.numberOfChannels, out.length, out.sampleRate]).toEqual([2, 115200, rate]);
    expect(stops).toEqual([1.52]);
    const left = out.getChannelData(0);
    const right = out.getChannelData(1);
    expect(left[frame(1.47) - 1]).toBe(0.5);
    expect(right[frame(1.47) - 1]).toBe(0.25);
    expect(left[frame(1.485)]).toBeCloseTo(0.25, 2);
    expect(left[frame(1.5) - 1]).toBeLessThan(0.001);
    expect(left.subarray(frame(1.5), frame(1.75)).every((x) => x === 0)).toBe(true);
    expect(left[frame(1.75) + 200]).toBeCloseTo(0.25, 6);
    expect(lastAudible(left)).toBeLessThan(frame(1.85));
  });

  it('a 4-beat fill: the bar is not played and the ceiling covers the whole render', async () => {
    const { audio, stops } = withStops();
    const source = bar(nodeAudio, [constant(0.5, barFrames)]);
    const out = await renderFill(source, phrase(120, 0, [hit(0.5, rawCut(0, 0.1), 3)]), audio);
    const data = out.getChannelData(0);
    expect(stops).toEqual([]);
    expect(data.subarray(0, frame(0.5)).every((x) => x === 0)).toBe(true);
    expect(data[frame(0.55)]).toBeCloseTo(0.99, 6);
  });

  it('a phrase without hits: the bar faded out at its end, then silence, never scaled', async () => {
    const source = bar(nodeAudio, [constant(1.5, barFrames)]);
    const out = await renderFill(source, phrase(120, 2, []), nodeAudio);
    const data = out.getChannelData(0);
    expect(data[frame(1.97) - 1]).toBe(1.5);
    expect(data[frame(1.985)]).toBeCloseTo(0.75, 2);
    expect(lastAudible(data)).toBeLessThan(frame(2));
  });

  it.each([
    { name: 'at 1.8 is scaled to 0.99', gain: 1.2, peak: 0.99 },
    { name: 'at 0.5 stays at 0.5', gain: 1 / 3, peak: 0.5 },
  ])('a fill peaking $name; the louder bar before the fill is untouched', async ({ gain, peak }) => {
    const source = bar(nodeAudio, [constant(1.5, barFrames)]);
    const data = (await renderFill(source, phrase(120, 1.5, [hit(0, rawCut(0, 0.2), gain)]), nodeAudio)).getChannelData(0);
    expect(data[frame(1.47) - 1]).toBe(1.5);
    expect(data[frame(1.485)]).toBeCloseTo(0.75, 2);
    expect(Math.max(...data.subarray(frame(1.5)))).toBeCloseTo(peak, 6);
  });

  it('plays each hit from its slice at fillStart + at, with its gain and direction', async () => {
    const source = bar(nodeAudio, [ramp(barFrames)]);
    const slice = rawCut(0.5, 0.1);
    const fill = phrase(120, 1.5, [hit(0.1, slice, 0.5), hit(0.3, slice, 1, { reverse: true })]);
    const data = (await renderFill(source, fill, nodeAudio)).getChannelData(0);
    const value = (barFrame: number) => barFrame / barFrames;
    expect(data[frame(1.6) + 200]).toBeCloseTo(0.5 * value(frame(0.5) + 200), 6);
    expect(data[frame(1.8) + 200]).toBeCloseTo(value(frame(0.6) - 1 - 200), 6);
  });

  it('sums overlapping hits, those of equal gain as much as the others', async () => {
    const source = bar(nodeAudio, [constant(0.4, barFrames)]);
    const slice = rawCut(0, 0.2);
    const fill = phrase(120, 1.5, [hit(0, slice, 0.5), hit(0.05, slice, 0.5), hit(0.1, slice, 0.25)]);
    const data = (await renderFill(source, fill, nodeAudio)).getChannelData(0);
    expect(data[frame(1.57)]).toBeCloseTo(0.4, 6);
    expect(data[frame(1.65)]).toBeCloseTo(0.5, 6);
    expect(data[frame(1.72)]).toBeCloseTo(0.3, 6);
  });

  it.each(rateCases.map((c, k) => ({ ...c, k })))('playback rate: $name', async ({ k }) => {
    const source = bar(nodeAudio, [constant(0.5, barFrames)]);
    const out = await renderFill(source, ratePhrase(k), nodeAudio);
    expect(Math.abs(rateEndError(k, out))).toBeLessThan(160);
  });

  it.each([
    { name: 'a mono bar gives a mono render', levels: [0.4], expected: [0.4] },
    { name: 'a four-channel bar is mixed down to stereo', levels: [0.1, 0.2, 0.3, 0.4], expected: [0.2, 0.3] },
  ])('$name', async ({ levels, expected }) => {
    const source = bar(
      nodeAudio,
      levels.map((level) => constant(level, barFrames)),
    );
    const out = await renderFill(source, phrase(120, 1.5, [hit(0, rawCut(0, 0.2))]), nodeAudio);
    expect(out.numberOfChannels).toBe(expected.length);
    expected.forEach((level, c) => {
      expect(out.getChannelData(c)[frame(1)]).toBeCloseTo(level, 6);
      expect(out.getChannelData(c)[frame(1.6)]).toBeCloseTo(level, 6);
    });
  });

  it('plays bar audio that is not an engine buffer', async () => {
    const samples = constant(0.5, barFrames);
    const plain = { sampleRate: rate, length: barFrames, numberOfChannels: 1, duration: 2, getChannelData: () => samples };
    const out = await renderFill(plain, phrase(120, 1.5, [hit(0, rawCut(0, 0.2))]), nodeAudio);
    expect(out.getChannelData(0)[frame(1)]).toBe(0.5);
    expect(out.getChannelData(0)[frame(1.6)]).toBeCloseTo(0.5, 6);
  });
});
