import { bytesToBase64, bytesToBase64PartsInTasks } from './base64';

const bytesOf = (length: number) => Uint8Array.from({ length }, (_, i) => (i * 131 + (i >> 8)) & 0xff);

describe('bytesToBase64', () => {
  it.each([0, 1, 2, 3, 32767, 32768, 32769, 100_000])('equals plain base64 for %i bytes', (length) => {
    const bytes = bytesOf(length);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString('base64'));
  });

  // Around the part boundaries of the version made over several tasks (three times 2^17 bytes a part).
  it.each([0, 2, 393_215, 393_216, 393_217, 786_434])('equals plain base64 made over several tasks for %i bytes', async (length) => {
    const bytes = bytesOf(length);
    expect((await bytesToBase64PartsInTasks(bytes)).join('')).toBe(Buffer.from(bytes).toString('base64'));
  });
});
