import { parseMidi } from 'midi-file';
import { nodeAudio } from '../../../test/fixtures/render/nodeAudio';
import { exportFileName, makeExportFile, type ExportInputs, type NameInputs } from './exportFile';
import { safeStem } from './fileStem';
import { exportFixture } from '../../../test/fixtures/ui/exportFixture';

describe('safeStem', () => {
  it.each([
    ['DAW capture 3 · auto-loop 4 bars', 'DAW capture 3  auto-loop 4 bars'],
    ['My Loop (take 2)', 'My Loop take 2'],
    ['Smells Like…', 'Smells Like'],
    ['  under_score-dash  ', 'under_score-dash'],
    ['ü', 'Loop'],
    ['', 'Loop'],
    ['Café Noir', 'Caf Noir'],
    ['../../etc/passwd', 'etcpasswd'],
  ])('%j → %j', (text, stem) => {
    expect(safeStem(text)).toBe(stem);
  });
});

describe('exportFileName', () => {
  const name = (loopName: string | null, label: string, scope: NameInputs['scope'], format: NameInputs['format']) =>
    exportFileName({ loopName, selectedStyle: { label }, scope, format });

  it.each<[string | null, string, NameInputs['scope'], NameInputs['format'], string]>([
    ['DAW capture 3 · auto-loop 4 bars', 'Linear Run', 'phrase', 'wav', 'DAW capture 3  auto-loop 4 bars - Linear Run.wav'],
    ['My Loop (take 2).aiff', 'Smells Like…', 'fill', 'midi', 'My Loop take 2 - Smells Like (fill).mid'],
    [null, 'Linear Run', 'phrase', 'wav', 'Loop - Linear Run.wav'],
    ['ü.wav', 'Linear Run', 'fill', 'wav', 'Loop - Linear Run (fill).wav'],
    ['Beat 1.5', 'Linear Run', 'phrase', 'midi', 'Beat 1 - Linear Run.mid'],
    ['loop.final.mp3', '…', 'phrase', 'wav', 'loopfinal - Loop.wav'],
  ])('%j with %j, %s, %s → %j', (loopName, label, scope, format, expected) => {
    expect(name(loopName, label, scope, format)).toBe(expected);
  });
});

describe('makeExportFile', () => {
  const sources = exportFixture(nodeAudio);
  const inputs = (fields: Partial<ExportInputs> = {}): ExportInputs => ({
    ...sources,
    format: 'wav',
    scope: 'phrase',
    mapId: 'gm',
    bitDepth: 32,
    ...fields,
  });

  /** Frames of a 32-bit float WAV of two channels, as [left, right] pairs. */
  function floatFrames(bytes: Uint8Array): { frames: number; first: number[]; rate: number } {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const frames = view.getUint32(54, true) / 8;
    return { frames, first: [view.getFloat32(58, true), view.getFloat32(62, true)], rate: view.getUint32(24, true) };
  }

  it.each([
    ['without a built fill', { selectedBuilt: null }],
    ['without a bar analysis', { barAnalysis: null }],
    ['without phrase audio, as WAV', { phraseAudio: null }],
  ])('gives none %s', (_, fields) => {
    expect(makeExportFile(inputs(fields), nodeAudio)).toBeNull();
  });

  it('writes MIDI without phrase audio', () => {
    expect(makeExportFile(inputs({ phraseAudio: null, format: 'midi' }), nodeAudio)?.filename).toBe('My Loop take 2 - Smells Like.mid');
  });

  it('writes the whole phrase, or the answer bar from the fill start, at the audio rate', () => {
    const phrase = makeExportFile(inputs(), nodeAudio)!;
    expect(phrase.filename).toBe('My Loop take 2 - Smells Like.wav');
    expect(floatFrames(phrase.bytes)).toEqual({ frames: 32000, first: [0, -0.25], rate: 8000 });
    const fill = makeExportFile(inputs({ scope: 'fill' }), nodeAudio)!;
    expect(fill.filename).toBe('My Loop take 2 - Smells Like (fill).wav');
    expect(floatFrames(fill.bytes)).toEqual({ frames: 8000, first: [0.5, 0.25], rate: 8000 });
  });

  it('writes the bit depth chosen', () => {
    const bytes = makeExportFile(inputs({ bitDepth: 16 }), nodeAudio)!.bytes;
    expect([new DataView(bytes.buffer).getUint16(34, true), bytes.length]).toEqual([16, 44 + 32000 * 4]);
  });

  it.each([
    ['gm', 'phrase', [36, 38, 42, 36, 38, 36]],
    ['bfd', 'phrase', [24, 26, 30, 24, 26, 24]],
    ['ad2', 'fill', [38, 36]],
    ['agr', 'fill', [36, 36]],
  ])('writes MIDI with the %s map, scope %s', (mapId, scope, notes) => {
    const file = makeExportFile(inputs({ format: 'midi', mapId, scope: scope as ExportInputs['scope'] }), nodeAudio)!;
    const track = parseMidi(file.bytes).tracks[0];
    expect(track.flatMap((event) => (event.type === 'noteOn' ? [event.noteNumber] : []))).toEqual(notes);
    // The track name keeps the fill's own label; the writer folds it to one byte a character.
    expect(track[0]).toMatchObject({ type: 'trackName', text: 'My Loop take 2 \u0014 Smells Like\u0026' });
  });
});
