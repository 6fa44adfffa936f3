import { wavPieces } from './decodeInPieces';

describe('wavPieces', () => {
  it.each([
    ['a 60 s capture at 44.1 kHz in four', 60 * 44100, 44100, 48000, 4],
    ['a 10.07 s capture at 44.1 kHz in two', 444087, 44100, 48000, 2],
    ['a 9 s file at 96 kHz in two', 9 * 96000 + 1, 96000, 48000, 2],
    ['an 8 s file at 22.05 kHz in two', 8 * 22050 + 77, 22050, 48000, 2],
    ['a 30 s file at an odd 44056 Hz in three', 30 * 44056 + 5, 44056, 48000, 3],
  ])('cuts %s on the grid of both rates, the kept frames following each other', (_, frames, fileRate, rate, count) => {
    const pieces = wavPieces(frames, fileRate, rate, count);
    expect(pieces).toHaveLength(count);
    expect(pieces[0]).toMatchObject({ from: 0, at: 0, keepFrom: 0 });
    expect(pieces[count - 1]).toMatchObject({ to: frames, keepLength: undefined });
    pieces.forEach((piece, i) => {
      // The piece's own first frame, in the file; it and where the decode starts are whole frames at both rates.
      const start = piece.from + (piece.keepFrom * fileRate) / rate;
      expect(Number.isInteger(start)).toBe(true);
      expect(Number.isInteger((piece.from * rate) / fileRate)).toBe(true);
      expect(piece.at).toBe((start * rate) / fileRate);
      expect(piece.from === 0 || start - piece.from >= 4096).toBe(true);
      const next = pieces[i + 1];
      if (!next) return;
      expect(piece.at + (piece.keepLength ?? 0)).toBe(next.at);
      // The converter reads past the kept frames into the margin, never past the piece's end.
      const end = start + ((piece.keepLength ?? 0) * fileRate) / rate;
      expect(piece.to - end).toBeGreaterThanOrEqual(4096);
      expect(piece.to - piece.from).toBeLessThan((2 * frames) / count);
    });
  });
});
