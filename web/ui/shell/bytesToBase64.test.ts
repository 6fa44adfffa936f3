import { bytesToBase64 } from './bytesToBase64';

describe('bytesToBase64', () => {
  const bytes = (n: number) => Uint8Array.from({ length: n }, (_, i) => (i * 7919 + (i >> 8)) & 0xff);

  it.each([0, 1, 2, 3, 32767, 32768, 32769, 3 * 32768 + 5])('matches standard base64 for %d bytes', (n) => {
    const data = bytes(n);
    expect(bytesToBase64(data)).toBe(Buffer.from(data).toString('base64'));
  });

  it('reads only the bytes a view covers', () => {
    const whole = bytes(100);
    expect(bytesToBase64(whole.subarray(10, 20))).toBe(Buffer.from(whole.subarray(10, 20)).toString('base64'));
  });
});
