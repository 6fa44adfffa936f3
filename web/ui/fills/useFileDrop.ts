import { useEffect, useRef, useState, type DragEvent } from 'react';
import { dropOutcome, isFileDrag } from './dropRules';

/**
 * The whole screen takes dropped audio files. Drags are counted in and out
 * for the highlight; the window resets it when a drag ends or leaves anywhere.
 */
export function useFileDrop(loadFile: (file: File) => void, refuse: (text: string) => void) {
  // Counted in a ref: several drag events can arrive before the next render.
  const dragDepth = useRef(0);
  const [dropHighlight, setDropHighlight] = useState(false);

  useEffect(() => {
    const reset = () => {
      dragDepth.current = 0;
      setDropHighlight(false);
    };
    const onLeave = (event: globalThis.DragEvent) => {
      if (!event.relatedTarget) reset();
    };
    window.addEventListener('dragend', reset);
    window.addEventListener('drop', reset);
    window.addEventListener('dragleave', onLeave);
    return () => {
      window.removeEventListener('dragend', reset);
      window.removeEventListener('drop', reset);
      window.removeEventListener('dragleave', onLeave);
    };
  }, []);

  const fileDrag = (event: DragEvent) => isFileDrag(Array.from(event.dataTransfer?.types ?? []));

  const handlers = {
    onDragEnter(event: DragEvent) {
      if (!fileDrag(event)) return;
      dragDepth.current += 1;
      setDropHighlight(true);
    },
    onDragOver(event: DragEvent) {
      if (fileDrag(event)) event.preventDefault();
    },
    onDragLeave(event: DragEvent) {
      if (!fileDrag(event)) return;
      dragDepth.current -= 1;
      if (dragDepth.current <= 0) setDropHighlight(false);
    },
    onDrop(event: DragEvent) {
      event.preventDefault();
      dragDepth.current = 0;
      setDropHighlight(false);
      if (!fileDrag(event)) return;
      const outcome = dropOutcome(Array.from(event.dataTransfer?.files ?? []));
      if ('load' in outcome) loadFile(outcome.load);
      else refuse(outcome.refuse);
    },
  };

  return { dropHighlight, handlers };
}
