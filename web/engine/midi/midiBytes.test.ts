import { asciiBytes, encodeVarLen } from './midiBytes';

describe('encodeVarLen', () => {
  it.each([
    [0, [0x00]],
    [127, [0x7f]],
    [128, [0x81, 0x00]],
    [3840, [0x9e, 0x00]],
    [7680, [0xbc, 0x00]],
    [0x0fffffff, [0xff, 0xff, 0xff, 0x7f]],
  ])('%i', (value, bytes) => {
    expect([...encodeVarLen(value)]).toEqual(bytes);
  });
});

describe('asciiBytes', () => {
  it.each([
    ['Loop', [0x4c, 0x6f, 0x6f, 0x70]],
    ['a\u2014b', [0x61, 0x14, 0x62]],
    ['\u2026', [0x26]],
    ['\u00e9', [0x69]],
  ])('%j', (text, bytes) => {
    expect([...asciiBytes(text)]).toEqual(bytes);
  });
});
