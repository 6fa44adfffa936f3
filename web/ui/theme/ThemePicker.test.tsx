// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { ThemePicker } from './ThemePicker';

describe('ThemePicker', () => {
  afterEach(cleanup);

  function openPicker(value: string) {
    const onChange = vi.fn();
    render(<ThemePicker value={value} onChange={onChange} />);
    fireEvent.click(screen.getByRole('button', { name: 'Theme settings' }));
    return onChange;
  }

  it('offers three themes in order and checks the current one', () => {
    openPicker('aurora');
    const rows = screen.getAllByRole('menuitemradio');
    expect(rows.map((row) => row.textContent)).toEqual(['Original', 'Aurora✓', 'Cool Light']);
    expect(rows.map((row) => row.getAttribute('aria-checked'))).toEqual(['false', 'true', 'false']);
  });

  it('checks no row for a theme it does not offer', () => {
    openPicker('hybrid');
    expect(screen.getAllByRole('menuitemradio').map((row) => row.textContent)).toEqual(['Original', 'Aurora', 'Cool Light']);
  });

  it('choosing a row reports its key and closes the menu', () => {
    const onChange = openPicker('dark');
    fireEvent.click(screen.getByRole('menuitemradio', { name: 'Cool Light' }));
    expect(onChange).toHaveBeenCalledWith('cool-light');
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('a click beside the menu closes it without a change, and the gear toggles it', () => {
    const onChange = openPicker('dark');
    fireEvent.click(screen.getByRole('menu').parentElement!.previousElementSibling!);
    expect(screen.queryByRole('menu')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Theme settings' }));
    fireEvent.click(screen.getByRole('button', { name: 'Theme settings' }));
    expect(screen.queryByRole('menu')).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
  });
});
