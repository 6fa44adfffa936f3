import { rateLabel, sourceRateNote } from './rateNote';

describe('rateLabel', () => {
  it.each([
    ['source', 'Match source'],
    [44100, '44.1 kHz'],
    [48000, '48 kHz'],
    [88200, '88.2 kHz'],
    [96000, '96 kHz'],
  ] as const)('%s → %s', (setting, label) => {
    expect(rateLabel(setting)).toBe(label);
  });
});

describe('sourceRateNote', () => {
  it.each([
    [96000, 44100, '→ 44.1 kHz (source)', 'This loop is 44.1 kHz. Exporting it higher would add file size, not detail.'],
    [96000, 22050, '→ 22.1 kHz (source)', 'This loop is 22.05 kHz. Exporting it higher would add file size, not detail.'],
    // A loop that came decoded keeps its rate whatever the setting: the note names what the file will carry.
    [96000, 48000, '→ 48 kHz (source)', 'This loop is 48 kHz. Exporting it higher would add file size, not detail.'],
  ] as const)('setting %i, loop at %i Hz', (setting, loopRate, text, tooltip) => {
    expect(sourceRateNote(setting, loopRate)).toEqual({ text, tooltip });
  });

  it.each([
    ['source', 22050],
    [48000, 48000],
    [96000, undefined],
  ] as const)('none with setting %s and the loop at %s Hz', (setting, loopRate) => {
    expect(sourceRateNote(setting, loopRate)).toBeNull();
  });
});
