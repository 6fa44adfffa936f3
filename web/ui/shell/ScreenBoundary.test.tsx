// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { ScreenBoundary } from './ScreenBoundary';

function Screen({ fail, name }: { fail: boolean; name: string }) {
  const [clicks, setClicks] = useState(0);
  if (fail) throw new RangeError('Invalid array length');
  return <button onClick={() => setClicks(clicks + 1)}>{`${name} ${clicks}`}</button>;
}

function Page({ failing, resetKey }: { failing: boolean; resetKey: number }) {
  return (
    <>
      <ScreenBoundary failedText="fills failed" resetKey={resetKey}>
        <Screen fail={failing} name="fills" />
      </ScreenBoundary>
      <ScreenBoundary failedText="library failed">
        <Screen fail={false} name="library" />
      </ScreenBoundary>
    </>
  );
}

describe('a screen that fails', () => {
  afterEach(cleanup);

  it('shows its own text while the other screen keeps working, and starts again on a new key only', () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    // React rethrows a render error once in development; the test's window need not report it.
    const quiet = (event: ErrorEvent) => event.preventDefault();
    window.addEventListener('error', quiet);
    const { rerender } = render(<Page failing={false} resetKey={1} />);
    fireEvent.click(screen.getByText('library 0'));

    rerender(<Page failing resetKey={2} />);
    expect(screen.getByRole('alert').textContent).toBe('fills failed');
    fireEvent.click(screen.getByText('library 1'));
    expect(screen.getByText('library 2')).toBeTruthy();
    expect(consoleError.mock.calls.some(([first]) => first === 'screen failed:')).toBe(true);

    rerender(<Page failing={false} resetKey={2} />);
    expect(screen.getByRole('alert').textContent).toBe('fills failed');

    rerender(<Page failing={false} resetKey={3} />);
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('fills 0')).toBeTruthy();
    expect(screen.getByText('library 2')).toBeTruthy();
    consoleError.mockRestore();
    window.removeEventListener('error', quiet);
  });
});
