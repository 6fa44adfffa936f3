// @vitest-environment jsdom
import { fetchBody, type BodyRoad } from './nativeBody';

describe('fetchBody', () => {
  const mapped = [1, 2, 3];
  const fetched = [9, 8, 7];

  afterEach(() => {
    vi.unstubAllGlobals();
    delete window.__quorlinBody;
  });

  const roads: [string, BodyRoad | undefined, number[]][] = [
    ['takes the mapped body when the road gives one', (_, done) => (setTimeout(() => done(new Uint8Array(mapped).buffer)), true), mapped],
    ['fetches without the road', undefined, fetched],
    ['fetches when the road refuses the address', () => false, fetched],
    ['fetches when the road answers with nothing', (_, done) => (done(null), true), fetched],
  ];

  it.each(roads)('%s', async (_, road, expected) => {
    const fetches: string[] = [];
    vi.stubGlobal('fetch', async (address: string) => (fetches.push(address), new Response(new Uint8Array(fetched))));
    const asked: string[] = [];
    if (road) window.__quorlinBody = (address, done) => (asked.push(address), road(address, done));

    const body = await fetchBody('capture.wav?id=3');

    expect([...new Uint8Array(body)]).toEqual(expected);
    expect(asked).toEqual(road ? ['capture.wav?id=3'] : []);
    expect(fetches).toEqual(expected === fetched ? ['capture.wav?id=3'] : []);
  });

  it.each([
    [
      'a whole address below the page goes by the road, relative to the page',
      () => new URL('assets/loop.wav', document.baseURI).href,
      'assets/loop.wav',
    ],
    ['an address outside the page is fetched, the road never asked', () => 'http://127.0.0.1:9/assets/loop.wav', null],
  ])('%s', async (_, address, relative) => {
    const fetches: string[] = [];
    vi.stubGlobal('fetch', async (asked: string) => (fetches.push(asked), new Response(new Uint8Array(fetched))));
    const asked: string[] = [];
    window.__quorlinBody = (asking, done) => (asked.push(asking), setTimeout(() => done(new Uint8Array(mapped).buffer)), true);

    const body = await fetchBody(address());

    expect([...new Uint8Array(body)]).toEqual(relative ? mapped : fetched);
    expect(asked).toEqual(relative ? [relative] : []);
    expect(fetches).toEqual(relative ? [] : [address()]);
  });
});
