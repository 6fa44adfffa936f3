import { openEnginePage } from './browser';

describe('headless Chromium harness', () => {
  it('imports engine modules and runs an offline render', async () => {
    const { page, close } = await openEnginePage();
    try {
      const result = await page.evaluate(async () => {
        const { roundHalfUp } = await window.engineImport('/engine/round.ts');
        const ctx = new OfflineAudioContext(1, 480, 48000);
        const src = ctx.createConstantSource();
        src.connect(ctx.destination);
        src.start();
        const out = await ctx.startRendering();
        return { rounded: roundHalfUp(2.5), last: out.getChannelData(0)[479] };
      });
      expect(result).toEqual({ rounded: 3, last: 1 });
    } finally {
      await close();
    }
  });
});
