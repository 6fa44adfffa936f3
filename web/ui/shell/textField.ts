/** A field or list that keeps Space for itself: typing, or choosing in the list. */
export function isTextField(target: EventTarget | null): boolean {
  const tagName = (target as { tagName?: unknown } | null)?.tagName;
  return typeof tagName === 'string' && ['INPUT', 'TEXTAREA', 'SELECT'].includes(tagName);
}
