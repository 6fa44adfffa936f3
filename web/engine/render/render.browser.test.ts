import { openEnginePage, type EnginePage } from '../../test/browser';
import { assemblePhrase } from './assemblePhrase';
import { renderFill } from './renderFill';
import { bar, drumBar, mixedFillPhrase, rateCases } from '../../test/fixtures/render/phrases';
import { nodeAudio } from '../../test/fixtures/render/nodeAudio';

function largestDifference(a: ArrayLike<number>, b: ArrayLike<number>): number {
  let worst = 0;
  for (let i = 0; i < a.length; i++) worst = Math.max(worst, Math.abs(a[i] - b[i]));
  return worst;
}

describe('the renderer in headless Chromium', () => {
  let browser: EnginePage;
  beforeAll(async () => {
    browser = await openEnginePage();
  });
  afterAll(async () => {
    await browser?.close();
  });

  it('renders and assembles a fill as in Node', async () => {
    const source = bar(nodeAudio, drumBar(120));
    const fill = mixedFillPhrase();
    const render = await renderFill(source, fill, nodeAudio);
    const phraseBuffer = assemblePhrase(source, render, fill, nodeAudio);

    const inPage = await browser.page.evaluate(async () => {
      const { renderFill } = await window.engineImport('/engine/render/renderFill.ts');
      const { assemblePhrase } = await window.engineImport('/engine/render/assemblePhrase.ts');
      const { pageWebAudio } = await window.engineImport('/engine/render/webAudio.ts');
      const testing = await window.engineImport('/test/fixtures/render/phrases.ts');
      const source = testing.bar(pageWebAudio(), testing.drumBar(120));
      const fill = testing.mixedFillPhrase();
      const render: AudioBuffer = await renderFill(source, fill);
      const phrase: AudioBuffer = assemblePhrase(source, render, fill);
      const channels = (b: AudioBuffer) => Array.from({ length: b.numberOfChannels }, (_, c) => Array.from(b.getChannelData(c)));
      return { render: channels(render), phrase: channels(phrase) };
    });
    expect(inPage.render.map((c) => c.length)).toEqual([render.length, render.length]);
    expect(inPage.phrase.map((c) => c.length)).toEqual([phraseBuffer.length, phraseBuffer.length]);
    for (let c = 0; c < 2; c++) {
      expect(largestDifference(inPage.render[c], render.getChannelData(c))).toBeLessThan(1e-5);
      expect(largestDifference(inPage.phrase[c], phraseBuffer.getChannelData(c))).toBeLessThan(1e-5);
    }
  });

  it('ramps playback rates as in Node, to within a block', async () => {
    const errors = await browser.page.evaluate(async (count) => {
      const { renderFill } = await window.engineImport('/engine/render/renderFill.ts');
      const { pageWebAudio } = await window.engineImport('/engine/render/webAudio.ts');
      const testing = await window.engineImport('/test/fixtures/render/phrases.ts');
      const source = testing.bar(pageWebAudio(), [testing.constant(0.5, 96000)]);
      const errors: number[] = [];
      for (let k = 0; k < count; k++) errors.push(testing.rateEndError(k, await renderFill(source, testing.ratePhrase(k))));
      return errors;
    }, rateCases.length);
    for (const error of errors) expect(Math.abs(error)).toBeLessThan(160);
  });
});
