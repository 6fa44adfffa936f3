// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { TourDialog } from './TourDialog';
import { tourSteps } from './tourSteps';

describe('TourDialog', () => {
  afterEach(cleanup);

  function show() {
    const onClose = vi.fn();
    render(<TourDialog steps={tourSteps} onClose={onClose} />);
    const button = (name: string) => screen.queryByRole('button', { name });
    return { onClose, button, title: () => screen.getByRole('heading').textContent };
  }

  it('opens on step 1 of 7 without "Back"', () => {
    const { button, title } = show();
    expect(title()).toBe('Drop a bar, get the answer');
    expect(screen.getByText('1 / 7')).toBeTruthy();
    expect(button('Back')).toBeNull();
    expect(button('Next')).toBeTruthy();
  });

  it('walks forward and back, jumps by dot, and closes with "Let\'s go" on the last step', () => {
    const { onClose, button, title } = show();
    fireEvent.click(button('Next')!);
    expect(title()).toBe('Get audio in');
    fireEvent.click(button('Back')!);
    expect(title()).toBe('Drop a bar, get the answer');
    fireEvent.click(button('step 4')!);
    expect(title()).toBe('Audition fast');
    fireEvent.click(button('step 7')!);
    expect(screen.getByText('7 / 7')).toBeTruthy();
    expect(button('Next')).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(button("Let's go")!);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('closes on "Skip" and on a click outside the card, not inside it', () => {
    const { onClose, button } = show();
    const dialog = screen.getByRole('dialog');
    fireEvent.click(dialog);
    fireEvent.click(screen.getByRole('heading'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(dialog.parentElement!);
    fireEvent.click(button('Skip')!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
