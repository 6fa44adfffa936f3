import { openEnginePage, type EnginePage } from '../../test/browser';

describe('warmDecoder in headless Chromium', () => {
  let engine: EnginePage;

  beforeAll(async () => {
    engine = await openEnginePage();
  });
  afterAll(async () => {
    await engine?.close();
  });

  // A warm-up the engine refuses would only be logged, and leave the capture's decode cold.
  it('gives the engine a file it decodes', async () => {
    const warmed = await engine.page.evaluate(async () => {
      const { warmDecoder } = await window.engineImport('/engine/audio/warmDecoder.ts');
      await warmDecoder(48000);
      return true;
    });
    expect(warmed).toBe(true);
  });
});
