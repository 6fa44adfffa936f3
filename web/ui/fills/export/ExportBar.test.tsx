// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { OfflineAudioContext as NodeOfflineAudioContext } from 'node-web-audio-api';
import { plainAudio } from '../../../engine/analysis/plainAudio';
import { exportSettingsKey } from '../../../engine/exportSettings';
import { nodeAudio } from '../../../test/fixtures/render/nodeAudio';
import type { AudioData } from '../../../engine/types';
import { ExportBar, type ExportBarProps } from './ExportBar';
import type { ExportFile, ExportSources } from './exportFile';
import { exportFixture } from '../../../test/fixtures/ui/exportFixture';
import { useExportChoices } from './useExportChoices';

// The Node engine refuses typed arrays from the jsdom realm; the export only needs a buffer that holds samples.
class PlainAudioBuffer {
  constructor({ numberOfChannels, length, sampleRate }: AudioBufferOptions) {
    Object.assign(
      this,
      plainAudio(
        Array.from({ length: numberOfChannels ?? 1 }, () => new Float32Array(length)),
        sampleRate,
      ),
    );
  }
  copyToChannel(this: AudioData, source: Float32Array, channel: number) {
    this.getChannelData(channel).set(source);
  }
}

type ScreenProps = Omit<ExportBarProps, 'choices'>;

/** The screen's side of the bar: it holds the choices and passes them down. */
function Screen(props: ScreenProps) {
  return <ExportBar choices={useExportChoices()} {...props} />;
}

const built = exportFixture(nodeAudio);
const nothingBuilt: ExportSources = { selectedStyle: built.selectedStyle, loopName: built.loopName };

function mount(sources: ExportSources) {
  const handed: (ExportFile | null)[] = [];
  let props: ScreenProps = { ...sources, loopBuffer: null, onExportReady: (file) => handed.push(file) };
  const view = render(<Screen {...props} />, { reactStrictMode: true });
  return {
    handed,
    update(fields: Partial<ScreenProps>) {
      props = { ...props, ...fields };
      view.rerender(<Screen {...props} />);
    },
  };
}

const stored = () => JSON.parse(localStorage.getItem(exportSettingsKey) ?? 'null');
const pick = (title: RegExp, value: string) => fireEvent.change(screen.getByTitle(title), { target: { value } });
const click = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
const bitsOf = (file: ExportFile | null) => file && new DataView(file.bytes.buffer).getUint16(34, true);

beforeEach(() => {
  vi.stubGlobal('AudioBuffer', PlainAudioBuffer);
  vi.stubGlobal('OfflineAudioContext', NodeOfflineAudioContext);
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  delete window.orrestDesktop;
});

/** The page shim's shape, with the two senders the test watches. */
function stubDesktop(senders: Pick<NonNullable<Window['orrestDesktop']>, 'downloadFile' | 'startDragMidi'>) {
  window.orrestDesktop = { version: 'plugin', platform: 'juce', startDragSample() {}, onDragFailed() {}, saveMidi() {}, ...senders };
}

describe('export hand-over', () => {
  it('hands over none once at mount, and the file once its fill lands', () => {
    const bar = mount(nothingBuilt);
    expect(bar.handed).toEqual([null]);
    bar.update(built);
    expect(bar.handed.map((file) => file?.filename)).toEqual([undefined, 'My Loop take 2 - Smells Like.wav']);
  });

  const other = exportFixture(nodeAudio);
  it.each<[string, () => void, string | null]>([
    ['format midi', () => click('midi'), 'My Loop take 2 - Smells Like.mid'],
    ['scope fill', () => click('Fill only'), 'My Loop take 2 - Smells Like (fill).wav'],
    ['rate 96 kHz', () => pick(/^Sample rate/, '96000'), 'My Loop take 2 - Smells Like.wav'],
    ['rate "source"', () => pick(/^Sample rate/, 'source'), 'My Loop take 2 - Smells Like.wav'],
    ['bit depth 16', () => pick(/^16-bit/, '16'), 'My Loop take 2 - Smells Like.wav'],
  ])('sends once on %s', (_, change, filename) => {
    const bar = mount(built);
    act(change);
    expect(bar.handed.map((file) => file?.filename ?? null)).toEqual(['My Loop take 2 - Smells Like.wav', filename]);
  });

  it.each<[string, Partial<ScreenProps>, string | null]>([
    ['another fill selected', { selectedBuilt: other.selectedBuilt }, 'My Loop take 2 - Smells Like.wav'],
    ['a new bar (analysis and audio)', { barAnalysis: other.barAnalysis, phraseAudio: other.phraseAudio }, 'My Loop take 2 - Smells Like.wav'],
    ['a new loop name', { loopName: 'Break.wav' }, 'Break - Smells Like.wav'],
    ['another style label', { selectedStyle: { label: 'Linear Run' } }, 'My Loop take 2 - Linear Run.wav'],
    ['a new run without its selected fill yet', { selectedBuilt: null, phraseAudio: null }, null],
  ])('sends once on %s', (_, fields, filename) => {
    const bar = mount(built);
    bar.update(fields);
    expect(bar.handed.map((file) => file?.filename ?? null)).toEqual(['My Loop take 2 - Smells Like.wav', filename]);
  });

  it('sends once on another drum map', () => {
    const bar = mount(built);
    act(() => click('midi'));
    act(() => pick(/keymap/, 'bfd'));
    expect(bar.handed).toHaveLength(3);
  });

  it.each<[string, Partial<ScreenProps>]>([
    ['a re-render of the screen (play, seek, audition, page of cards)', {}],
    ['a new hand-over callback', { onExportReady: () => {} }],
    ['a new loop buffer alone', { loopBuffer: { sampleRate: 44100 } }],
    ['an equal style record', { selectedStyle: { label: 'Smells Like…' } }],
  ])('sends nothing on %s', (_, fields) => {
    const bar = mount(built);
    bar.update(fields);
    bar.update(fields);
    expect(bar.handed).toHaveLength(1);
  });

  it('reads the callback at the moment of the hand-over', () => {
    const bar = mount(built);
    const later: (ExportFile | null)[] = [];
    bar.update({ onExportReady: (file) => later.push(file) });
    act(() => pick(/^16-bit/, '16'));
    expect([bar.handed.length, later.map(bitsOf)]).toEqual([1, [16]]);
  });
});

describe('stored choices', () => {
  it('stores the checked defaults at mount in place of a damaged record', () => {
    localStorage.setItem(exportSettingsKey, '{"rate": 44100.5, "bitDepth": "32", "mapId": "xyz"');
    mount(nothingBuilt);
    expect(stored()).toEqual({ rate: 48000, bitDepth: 24, format: 'wav', scope: 'phrase', mapId: 'gm' });
  });

  it('starts from the stored record and stores every change', () => {
    localStorage.setItem(exportSettingsKey, JSON.stringify({ rate: 'source', bitDepth: 16, format: 'midi', scope: 'fill', mapId: 'bfd' }));
    const bar = mount(built);
    expect(bar.handed[0]?.filename).toBe('My Loop take 2 - Smells Like (fill).mid');
    expect((screen.getByTitle(/keymap/) as HTMLSelectElement).value).toBe('bfd');
    act(() => click('wav'));
    expect((screen.getByTitle(/^Sample rate/) as HTMLSelectElement).value).toBe('source');
    act(() => pick(/^16-bit/, '32'));
    act(() => click('Full phrase'));
    expect(stored()).toEqual({ rate: 'source', bitDepth: 32, format: 'wav', scope: 'phrase', mapId: 'bfd' });
    act(() => pick(/^Sample rate/, '88200'));
    expect(stored().rate).toBe(88200);
  });
});

describe('controls', () => {
  it('offers every drum map but the groove file, and swaps the lists with the format', () => {
    mount(built);
    expect(screen.queryByTitle(/keymap/)).toBeNull();
    expect(screen.getByText(/^24-bit \/ 48kHz WAV/)).toBeTruthy();
    act(() => click('midi'));
    const maps = [...(screen.getByTitle(/keymap/) as HTMLSelectElement).options].map((option) => option.value);
    expect(maps).toEqual(['gm', 'toontrack', 'bfd', 'ssd', 'ad2', 'template']);
    expect(screen.queryByTitle(/^Sample rate/)).toBeNull();
    expect(screen.queryByTitle(/^16-bit/)).toBeNull();
    expect(screen.getByText(/mapped to General MIDI on channel 10\.$/)).toBeTruthy();
  });

  it.each<[string, number | null, string | null]>([
    ['48000', 44100, '→ 44.1 kHz (source)'],
    ['96000', 48000, '→ 48 kHz (source)'],
    ['48000', 48000, null],
    ['source', 22050, null],
  ])('with rate %s and the loop at %s Hz shows %s', (rate, loopRate, note) => {
    const bar = mount(built);
    bar.update({ loopBuffer: loopRate === null ? null : { sampleRate: loopRate } });
    act(() => pick(/^Sample rate/, rate));
    expect(screen.queryByText(/kHz \(source\)$/)?.textContent ?? null).toBe(note);
  });

  it('sends the file through the page shim from Download and the drag strip', () => {
    const downloadFile = vi.fn();
    const startDragMidi = vi.fn();
    stubDesktop({ downloadFile, startDragMidi });
    const bar = mount(built);
    act(() => click('midi'));
    const handed = bar.handed[1]!;
    const payload = { filename: handed.filename, base64: Buffer.from(handed.bytes).toString('base64') };
    click('Download');
    expect(downloadFile).toHaveBeenCalledWith(payload);
    const strip = screen.getByText(/Drag to DAW/);
    expect(fireEvent.dragStart(strip)).toBe(false);
    expect(startDragMidi).toHaveBeenCalledWith(payload);
    expect(bar.handed).toHaveLength(2);
  });

  it('waits for the phrase audio before Download or a drag does anything', () => {
    const downloadFile = vi.fn();
    stubDesktop({ downloadFile, startDragMidi: downloadFile });
    mount(nothingBuilt);
    act(() => click('midi'));
    const download = screen.getByRole('button', { name: 'Download' }) as HTMLButtonElement;
    expect([download.disabled, screen.getByText(/Drag to DAW/).getAttribute('draggable')]).toEqual([true, 'false']);
    fireEvent.click(download);
    fireEvent.dragStart(screen.getByText(/Drag to DAW/));
    expect(downloadFile).not.toHaveBeenCalled();
  });
});
