import { dropOutcome, dropTexts, isFileDrag, isMidiFile, pickerOutcome } from './dropRules';

const file = (name: string, type = '') => ({ name, type });

describe('dropped and chosen files', () => {
  it.each([
    [file('groove.mid'), true],
    [file('GROOVE.MIDI'), true],
    [file('groove', 'audio/midi'), true],
    [file('groove', 'Audio/X-MIDI'), true],
    [file('groove.wav', 'audio/wav'), false],
    [file('midi.wav'), false],
  ])('%o is MIDI: %s', (f, midi) => {
    expect(isMidiFile(f)).toBe(midi);
  });

  it.each([
    [['Files'], true],
    [['text/uri-list', 'Files'], true],
    [['Files', 'downloadurl'], false],
    [['Files', 'DownloadURL'], false],
    [['text/plain'], false],
  ])('types %o are a file drag: %s', (types, expected) => {
    expect(isFileDrag(types)).toBe(expected);
  });

  it.each([
    ['MIDI and a WAV: the WAV', [file('a.mid'), file('b.wav')], { load: file('b.wav') }],
    ['the first usable of several', [file('notes.txt', 'text/plain'), file('x.FLAC'), file('y.wav')], { load: file('x.FLAC') }],
    ['any audio type', [file('take', 'audio/webm')], { load: file('take', 'audio/webm') }],
    ['only MIDI: the long text', [file('a.mid')], { refuse: dropTexts.midiDropped }],
    ['MIDI by type, even as audio/', [file('a', 'audio/midi')], { refuse: dropTexts.midiDropped }],
    ['only text', [file('notes.txt', 'text/plain')], { refuse: dropTexts.notAudio }],
    ['nothing', [], { refuse: dropTexts.notAudio }],
  ])('a drop of %s', (_, files, outcome) => {
    expect(dropOutcome(files)).toEqual(outcome);
  });

  it('the picker refuses MIDI with the short text and takes anything else', () => {
    expect(pickerOutcome(file('a.mid'))).toEqual({ refuse: dropTexts.midiChosen });
    expect(pickerOutcome(file('a.txt'))).toEqual({ load: file('a.txt') });
  });
});
