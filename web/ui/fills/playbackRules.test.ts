import { isPhraseSpace, seekPosition } from './playbackRules';

const key = (options: Partial<Parameters<typeof isPhraseSpace>[0]> = {}) => ({
  code: 'Space',
  key: ' ',
  metaKey: false,
  ctrlKey: false,
  altKey: false,
  target: null,
  ...options,
});
const element = (tagName: string, isContentEditable = false) => ({ tagName, isContentEditable }) as unknown as EventTarget;

describe('playback rules', () => {
  it.each([
    [0.5, 2],
    [1, 3.996],
    [1.4, 3.996],
    [-0.2, 0],
  ])('a click at %s of the strip seeks to %s s of a 4 s phrase', (fraction, sec) => {
    expect(seekPosition(fraction, 4)).toBeCloseTo(sec, 9);
  });

  it.each([
    ['Space', key(), true],
    ['the old key name', key({ code: '', key: 'Spacebar' }), true],
    ['Shift+Space', key({ target: element('BUTTON') }), true],
    ['Ctrl+Space', key({ ctrlKey: true }), false],
    ['Alt+Space', key({ altKey: true }), false],
    ['Meta+Space', key({ metaKey: true }), false],
    ['Enter', key({ code: 'Enter', key: 'Enter' }), false],
    ['in a list', key({ target: element('SELECT') }), false],
    ['in a field', key({ target: element('INPUT') }), false],
    ['in a text area', key({ target: element('TEXTAREA') }), false],
    ['in editable text', key({ target: element('DIV', true) }), false],
  ])('%s toggles the phrase: %s', (_, event, expected) => {
    expect(isPhraseSpace(event)).toBe(expected);
  });
});
