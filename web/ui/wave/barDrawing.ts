/** One bar of a drawing, in the drawing's own view units. */
export interface Bar {
  x: number;
  y: number;
  width: number;
  height: number;
  fill: string;
  opacity: number;
}

/** A view of given units stretched over the whole canvas, as an SVG view box with no aspect kept. */
export interface BarDrawing {
  viewWidth: number;
  viewHeight: number;
  bars: readonly Bar[];
}

/** Paints the drawing over the canvas's whole backing store, clearing what was there. */
export function paintBars(context: CanvasRenderingContext2D, pixelWidth: number, pixelHeight: number, drawing: BarDrawing): void {
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.clearRect(0, 0, pixelWidth, pixelHeight);
  context.setTransform(pixelWidth / drawing.viewWidth, 0, 0, pixelHeight / drawing.viewHeight, 0, 0);
  for (const bar of drawing.bars) {
    context.globalAlpha = bar.opacity;
    context.fillStyle = bar.fill;
    context.fillRect(bar.x, bar.y, bar.width, bar.height);
  }
  context.globalAlpha = 1;
}
