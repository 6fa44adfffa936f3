import { renderToStaticMarkup } from 'react-dom/server';
import { createElement } from 'react';
import { plainAudio } from '../../engine/analysis/plainAudio';
import { waveSummary } from './waveSummary';
import { toneColour } from './toneColour';
import { downsampleMax, downsampleMean } from './downsample';
import { WaveBars } from './WaveBars';
import { CaptureMeter } from './CaptureMeter';

const rate = 48000;
const sine = (hz: number, frames: number, amp = 1) =>
  Float32Array.from({ length: frames }, (_, i) => amp * Math.sin((2 * Math.PI * hz * i) / rate));

describe('waveSummary', () => {
  it('leaves a silent buffer unnormalised and stretches its flat tone to 0', () => {
    const s = waveSummary(plainAudio([new Float32Array(4800)], rate), 64);
    expect(s.peaks).toEqual(new Array(64).fill(0));
    expect(s.tone).toEqual(new Array(64).fill(0));
  });

  it('normalises peaks to the loudest bin and mixes channels to mono', () => {
    const left = sine(100, 4800, 0.5);
    const right = new Float32Array(4800);
    right.set(sine(100, 2400, 0.5), 2400);
    const s = waveSummary(plainAudio([left, right], rate), 8);
    expect(Math.max(...s.peaks)).toBe(1);
    expect(s.peaks[0]).toBeCloseTo(0.5, 2);
  });

  it('gives dark sound a low tone and bright sound a high one', () => {
    const frames = 9600;
    const data = new Float32Array(frames * 2);
    data.set(sine(60, frames), 0);
    data.set(sine(8000, frames), frames);
    const s = waveSummary(plainAudio([data], rate), 20);
    expect(s.tone.slice(1, 9).every((t) => t < 0.1)).toBe(true);
    expect(s.tone.slice(11).every((t) => t > 0.9)).toBe(true);
  });

  it('reads at least one sample per bin and stays inside the used length', () => {
    const s = waveSummary(plainAudio([Float32Array.of(0.5, -1, 0.25)], rate), 6);
    expect(s.peaks).toEqual([0.5, 0.5, 1, 1, 0.25, 0.25]);
    const four = plainAudio([Float32Array.of(0.5, 1, 0.25, 1)], 4);
    expect(waveSummary(four, 4, 0.5).peaks).toEqual([0.5, 0.5, 1, 1]);
    expect(waveSummary(four, 3, 0)).toEqual({ peaks: [0, 0, 0], tone: [0, 0, 0] });
  });
});

describe('toneColour', () => {
  it.each([
    [0, 'rgb(224,83,59)'],
    [-1, 'rgb(224,83,59)'],
    [0.34, 'rgb(224,164,59)'],
    [0.12, 'rgb(224,112,59)'],
    [0.5, 'rgb(164,171,59)'],
    [0.88, 'rgb(76,166,169)'],
    [1, 'rgb(59,160,224)'],
    [2, 'rgb(59,160,224)'],
    [Number.NaN, 'rgb(59,160,224)'],
  ])('%s gives %s', (t, colour) => {
    expect(toneColour(t)).toBe(colour);
  });
});

describe('downsampling', () => {
  it.each([
    ['max', downsampleMax, [1, 5, 2, 8, 3, 4], 3, [5, 8, 4]],
    ['max reads negatives as 0', downsampleMax, [-1, -2, -3, -4], 2, [0, 0]],
    ['max, short list unchanged', downsampleMax, [-1, 2], 2, [-1, 2]],
    ['mean', downsampleMean, [1, 3, 2, 4, 6, 8], 3, [2, 3, 7]],
    ['mean of uneven runs', downsampleMean, [1, 2, 3, 4, 5], 2, [1.5, 4]],
  ])('%s', (_name, reduce, values, n, expected) => {
    expect(reduce(values, n)).toEqual(expected);
  });
});

const rects = (markup: string) => [...markup.matchAll(/<rect ([^>]*)>/g)].map((m) => m[1]);
const attr = (rect: string, name: string) => rect.match(new RegExp(` ?${name}="([^"]*)"`))?.[1];

describe('WaveBars', () => {
  it('draws up to the bar count one bar per peak, gold without a tone', () => {
    const markup = renderToStaticMarkup(createElement(WaveBars, { peaks: [0, 0.5, 1], tone: [], bars: 72, height: 22 }));
    expect(markup).toContain('viewBox="0 0 9 22"');
    expect(markup).toContain('preserveAspectRatio="none"');
    const bars = rects(markup);
    expect(bars.map((r) => [attr(r, 'x'), attr(r, 'height'), attr(r, 'y'), attr(r, 'fill')])).toEqual([
      ['0', '1', '10.5', '#E0A43B'],
      ['3', '11', '5.5', '#E0A43B'],
      ['6', '22', '0', '#E0A43B'],
    ]);
  });

  it('downsamples long lists and colours by tone, bright past a short tone list', () => {
    const peaks = Array.from({ length: 144 }, (_, i) => (i % 2 ? 1 : 0));
    const markup = renderToStaticMarkup(createElement(WaveBars, { peaks, tone: [0, 0.34], bars: 72, height: 22 }));
    const bars = rects(markup);
    expect(bars).toHaveLength(72);
    expect(bars.slice(0, 3).map((r) => attr(r, 'fill'))).toEqual(['rgb(224,83,59)', 'rgb(224,164,59)', 'rgb(59,160,224)']);
  });
});

describe('CaptureMeter', () => {
  it('draws only the line and the dot at 8 without peaks', () => {
    const markup = renderToStaticMarkup(createElement(CaptureMeter, { peaks: [] }));
    expect(rects(markup)).toHaveLength(0);
    expect(markup).toContain('cx="8"');
    expect(markup).toContain('values="1;0.2;1"');
  });

  it('narrows bars past 120 values and reddens the two newest', () => {
    const peaks = Array.from({ length: 160 }, () => 0.5);
    const bars = rects(renderToStaticMarkup(createElement(CaptureMeter, { peaks })));
    expect(bars).toHaveLength(160);
    expect(attr(bars[1], 'x')).toBe('3.75');
    expect(Number(attr(bars[0], 'width'))).toBeCloseTo(3.15, 10);
    expect(bars.map((r) => attr(r, 'fill')).filter((f) => f === '#F0574A')).toHaveLength(2);
    expect(attr(bars[0], 'opacity')).toBe('0.65');
    const dot = renderToStaticMarkup(createElement(CaptureMeter, { peaks }));
    expect(dot).toContain('cx="596"');
  });
});
