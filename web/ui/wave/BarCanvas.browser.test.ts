import { openScreenPage, type EnginePage } from '../../test/browser';
import type { BarDrawing } from './barDrawing';

// Two bars in a 4 × 2 view: red over the whole first quarter's height, half-transparent blue in the lower half of the third.
const drawing: BarDrawing = {
  viewWidth: 4,
  viewHeight: 2,
  bars: [
    { x: 0, y: 0, width: 1, height: 2, fill: 'rgb(255,0,0)', opacity: 1 },
    { x: 2, y: 1, width: 1, height: 1, fill: 'rgb(0,0,255)', opacity: 0.5 },
  ],
};

describe('BarCanvas', () => {
  let browser: EnginePage;
  beforeAll(async () => {
    browser = await openScreenPage();
  });
  afterAll(async () => {
    await browser?.close();
  });

  /** The backing store's size and the pixels at the given fractions of the box, once its width is the one asked for. */
  const pixels = (width: number, points: [number, number][]) =>
    browser.page.evaluate(
      async ([width, points]) => {
        const root = document.getElementById('root')!;
        root.style.width = `${width}px`;
        const canvas = document.querySelector('canvas')!;
        while (canvas.width !== Math.round(width * devicePixelRatio)) await new Promise(requestAnimationFrame);
        const context = canvas.getContext('2d')!;
        const at = ([fx, fy]: [number, number]) => [
          ...context.getImageData(Math.floor(fx * canvas.width), Math.floor(fy * canvas.height), 1, 1).data,
        ];
        return { size: [canvas.width, canvas.height], pixels: points.map(at) };
      },
      [width, points] as const,
    );

  it('paints the view stretched over its box at the screen’s pixel density, and again when the box changes', async () => {
    const { page } = browser;
    await page.evaluate(async (d) => {
      const { BarCanvas } = await window.engineImport('/ui/wave/BarCanvas.tsx');
      window.mountScreen(BarCanvas, { drawing: d, className: 'block h-7 w-full' });
    }, drawing);
    const points: [number, number][] = [
      [0.125, 0.25],
      [0.375, 0.5],
      [0.625, 0.25],
      [0.625, 0.75],
      [0.875, 0.75],
    ];
    const transparent = [0, 0, 0, 0];
    for (const width of [400, 240]) {
      const seen = await pixels(width, points);
      const scale = await page.evaluate(() => devicePixelRatio);
      expect(seen.size).toEqual([Math.round(width * scale), Math.round(28 * scale)]);
      expect(seen.pixels[0]).toEqual([255, 0, 0, 255]);
      expect(seen.pixels[3][2]).toBe(255);
      expect(seen.pixels[3][3]).toBeGreaterThan(120);
      expect(seen.pixels[3][3]).toBeLessThan(136);
      for (const i of [1, 2, 4]) expect(seen.pixels[i]).toEqual(transparent);
    }
  });
});
