import { useLayoutEffect, useRef } from 'react';
import { paintBars, type BarDrawing } from './barDrawing';

/**
 * A bar drawing stretched over the canvas's laid-out box, at the screen's
 * pixel density. One element however many bars: a card or the phrase strip
 * drawn as hundreds of SVG rectangles made each batch of fills a long task of
 * element creation and style work.
 */
export function BarCanvas({ drawing, className }: { drawing: BarDrawing; className: string }) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const drawingRef = useRef(drawing);
  drawingRef.current = drawing;

  // Painted only once sized to its box: a canvas's default size would be painted for nothing.
  const sizedRef = useRef(false);

  const paint = () => {
    const canvas = canvasRef.current;
    const context = canvas && sizedRef.current && canvas.width > 0 && canvas.height > 0 ? canvas.getContext('2d') : null;
    if (context) paintBars(context, canvas!.width, canvas!.height, drawingRef.current);
  };

  useLayoutEffect(paint, [drawing]);

  // The box is known after layout, before the frame is painted; a hidden screen has none until it is shown.
  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(([entry]) => {
      const { width, height } = entry.contentRect;
      const scale = window.devicePixelRatio || 1;
      const pixelWidth = Math.round(width * scale);
      const pixelHeight = Math.round(height * scale);
      if (sizedRef.current && pixelWidth === canvas.width && pixelHeight === canvas.height) return;
      sizedRef.current = true;
      canvas.width = pixelWidth;
      canvas.height = pixelHeight;
      paint();
    });
    observer.observe(canvas);
    return () => observer.disconnect();
  }, []);

  return <canvas ref={canvasRef} className={className} aria-hidden />;
}
