import { exportStateJson } from './relayExport';

describe('exportStateJson', () => {
  // The native side must receive the very text the object would have been stringified to.
  it.each([
    ['', []],
    ['Groove - Fill.wav', ['TVRo', 'ZAAA', 'AAY=']],
    ['quote " backslash \\ </script> \u2028 \u00e9\u4e2d\u{1F941}\u0001.mid', ['QUJD']],
  ])('is the stringified message for %j', (filename, parts) => {
    const base64 = parts.join('');
    expect(exportStateJson(filename, parts).join('')).toBe(JSON.stringify({ type: 'exportState', filename, base64 }));
  });
});
