import { openScreenPage } from './browser';

describe('screen harness', () => {
  it('mounts a component with the style sheet and the theme variables', async () => {
    const { page, close } = await openScreenPage();
    try {
      const seen = await page.evaluate(async () => {
        const { Probe } = await window.engineImport('/test/fixtures/ui/Probe.tsx');
        window.mountScreen(Probe, { label: 'probe' });
        await new Promise((r) => setTimeout(r, 50));
        const p = document.querySelector('p')!;
        const style = getComputedStyle(p);
        return { text: p.textContent, colour: style.color, background: style.backgroundColor, font: style.fontFamily };
      });
      expect(seen).toEqual({
        text: 'probe',
        colour: 'rgb(224, 164, 59)',
        background: 'rgb(21, 17, 11)',
        font: '"DM Mono", ui-monospace, monospace',
      });
    } finally {
      await close();
    }
  });
});
