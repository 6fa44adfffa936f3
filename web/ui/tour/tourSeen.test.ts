// @vitest-environment jsdom
import { startTour, tourSeen } from './tourSeen';

describe('tour seen flag', () => {
  beforeEach(() => localStorage.clear());

  it.each([
    [null, '', false],
    ['', '', false],
    ['0', '', true],
    ['1', '', true],
    [null, '?tour=0', true],
    [null, '?tour=1', false],
    [null, '?tour=', false],
  ])('stored %j with address query %j counts as seen: %s', (stored, search, seen) => {
    if (stored !== null) localStorage.setItem('orrest.quorlin.tour', stored);
    startTour(localStorage, new URLSearchParams(search));
    expect(tourSeen(localStorage)).toBe(seen);
  });
});
