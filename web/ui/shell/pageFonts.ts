/**
 * Settles once every font face the page's style sheet declares has loaded or failed.
 * Text laid out before its web font is in is laid out in the stack's system fonts
 * first: the web engine then looks each of those up for every weight and size on the
 * screen (most of its first layout), and the first frame shows text that changes font.
 */
export function pageFontsLoaded(doc: Document): Promise<unknown> {
  // The faces join the document's set once its style is worked out.
  getComputedStyle(doc.documentElement).getPropertyValue('font-family');
  const loads: Promise<unknown>[] = [];
  doc.fonts.forEach((face) => loads.push(face.load()));
  return Promise.allSettled(loads);
}
