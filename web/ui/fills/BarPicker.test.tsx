// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { StrictMode } from 'react';
import { plainAudio } from '../../engine/analysis/plainAudio';
import type { GrooveAnalysis } from '../../engine/types';
import { BarPicker } from './BarPicker';
import { useBar } from './useBar';

const rate = 8000;

// jsdom has no audio engine: the bar copy is made of plain arrays here.
vi.mock('../../engine/render/subBuffer', async () => {
  const { plainAudio: plain } = await import('../../engine/analysis/plainAudio');
  return {
    subBuffer: (buffer: AudioBuffer, from: number, to: number) =>
      plain([buffer.getChannelData(0).slice(Math.floor(from * buffer.sampleRate), Math.ceil(to * buffer.sampleRate))], buffer.sampleRate),
  };
});

/** A loop whose every sample holds its own time in seconds, so a copy shows where it came from. */
function timeRamp(seconds: number): AudioBuffer {
  return plainAudio([Float32Array.from({ length: Math.round(seconds * rate) }, (_, i) => i / rate)], rate) as AudioBuffer;
}

interface Seen {
  barAudio: AudioBuffer | null;
  barAnalysis: GrooveAnalysis | null;
}

function Harness({ loop, tempo, seen }: { loop: AudioBuffer | null; tempo: number; seen: Seen[] }) {
  const bar = useBar(loop, tempo);
  seen.push({ barAudio: bar.barAudio, barAnalysis: bar.barAnalysis });
  return bar.barCount > 1 ? (
    <BarPicker barCount={bar.barCount} barUsed={bar.barUsed} onPick={bar.pickBar} onPrevious={bar.previous} onNext={bar.next} />
  ) : null;
}

function show(loop: AudioBuffer | null, tempo = 120) {
  const seen: Seen[] = [];
  const view = render(
    <StrictMode>
      <Harness loop={loop} tempo={tempo} seen={seen} />
    </StrictMode>,
  );
  const rerender = (next: AudioBuffer | null) =>
    view.rerender(
      <StrictMode>
        <Harness loop={next} tempo={tempo} seen={seen} />
      </StrictMode>,
    );
  return { seen, rerender, last: () => seen[seen.length - 1] };
}

describe('the bar picker', () => {
  it('offers every bar; the first hands the whole loop, later ones an exact copy of their bar', () => {
    const loop = timeRamp(8);
    const { last } = show(loop);
    const list = screen.getByRole('combobox') as HTMLSelectElement;
    expect(Array.from(list.options, (o) => o.textContent)).toEqual(['bar 1', 'bar 2', 'bar 3', 'bar 4']);
    expect(list.title).toBe("This loop is 4 bars and Quorlin works on one. Pick which — bar one isn't always the interesting one.");
    expect(screen.getByText('of 4')).toBeTruthy();
    expect(last().barAudio).toBe(loop);
    expect((screen.getByRole('button', { name: 'Previous bar' }) as HTMLButtonElement).disabled).toBe(true);

    fireEvent.change(list, { target: { value: '2' } });
    const copy = last().barAudio!;
    expect(copy.duration).toBeCloseTo(2, 6);
    expect(copy.getChannelData(0)[0]).toBeCloseTo(4, 6);

    fireEvent.click(screen.getByRole('button', { name: 'Next bar' }));
    expect(list.value).toBe('3');
    expect((screen.getByRole('button', { name: 'Next bar' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Previous bar' }));
    expect(list.value).toBe('2');
  });

  it('keeps the analysis while its inputs stay, and starts a new loop on bar 1', async () => {
    const loop = timeRamp(7.2);
    const { last, rerender } = show(loop);
    fireEvent.click(screen.getByRole('button', { name: 'Next bar' }));
    await waitFor(() => expect(last().barAnalysis).not.toBeNull());
    const picked = last();
    rerender(loop);
    expect(last().barAnalysis).toBe(picked.barAnalysis);
    expect(last().barAudio).toBe(picked.barAudio);

    fireEvent.change(screen.getByRole('combobox'), { target: { value: '3' } });
    expect(last().barAudio!.duration).toBeCloseTo(1.2, 6);

    const next = timeRamp(8);
    rerender(next);
    expect((screen.getByRole('combobox') as HTMLSelectElement).value).toBe('0');
    expect(last().barAudio).toBe(next);
  });

  it('is not shown for a loop shorter than a bar and a half', () => {
    const loop = timeRamp(0.8);
    const { last } = show(loop);
    expect(screen.queryByRole('combobox')).toBeNull();
    expect(last().barAudio).toBe(loop);
  });
});
