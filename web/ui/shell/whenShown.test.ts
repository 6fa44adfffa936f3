// @vitest-environment jsdom
import { whenShown } from './whenShown';

function setVisibility(state: DocumentVisibilityState, announce: boolean) {
  Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
  if (announce) document.dispatchEvent(new Event('visibilitychange'));
}

describe('whenShown', () => {
  afterEach(() => setVisibility('visible', false));

  it('starts a page that shows at once', () => {
    setVisibility('visible', false);
    const start = vi.fn();
    whenShown(document, start);
    expect(start).toHaveBeenCalledTimes(1);
  });

  it('starts a page loaded while hidden once, when it first shows', () => {
    setVisibility('hidden', false);
    const start = vi.fn();
    whenShown(document, start);
    setVisibility('hidden', true);
    expect(start).not.toHaveBeenCalled();

    setVisibility('visible', true);
    setVisibility('hidden', true);
    setVisibility('visible', true);
    expect(start).toHaveBeenCalledTimes(1);
  });
});
