import {
  artworkAtWidth,
  catalogueApiBase,
  fetchCatalogueApiBase,
  loadableArtwork,
  previewAudioUrl,
  releaseDetailPath,
} from './catalogueEndpoints';

afterEach(() => vi.unstubAllGlobals());

describe('artwork width', () => {
  it.each([
    ['https://img.test/a.jpg?width=200', 160, 1.5, 'https://img.test/a.jpg?width=320'],
    ['https://img.test/a.jpg?q=80&width=200&width=7', 56, 1, 'https://img.test/a.jpg?q=80&width=56&width=7'],
    ['https://img.test/a.jpg', 160, 2, 'https://img.test/a.jpg'],
    ['https://img.test/a.jpg?thumbwidth=200', 160, 1, 'https://img.test/a.jpg?thumbwidth=200'],
    ['https://img.test/a.jpg?width=', 160, 1, 'https://img.test/a.jpg?width='],
    ['https://img.test/a.jpg?width=200', 160, 0, 'https://img.test/a.jpg?width=160'],
    ['https://img.test/a.jpg?width=200', 160, 4, 'https://img.test/a.jpg?width=480'],
    ['', 160, 1, undefined],
    [undefined, 160, 1, undefined],
  ])('%s shown %i wide at pixel ratio %d is %s', (url, cssWidth, devicePixelRatio, expected) => {
    vi.stubGlobal('window', { devicePixelRatio });
    expect(artworkAtWidth(url, cssWidth)).toBe(expected);
  });

  it('takes a scale of 2 without a window', () => {
    expect(artworkAtWidth('https://img.test/a.jpg?width=1', 56)).toBe('https://img.test/a.jpg?width=112');
  });
});

describe('artwork from an answer', () => {
  const local = 'http://127.0.0.1:8123';
  it.each([
    ['https://img.test/a.jpg?width=200', 'https://api.test', true],
    ['HTTPS://img.test/a.jpg', local, true],
    [`${local}/artwork/a.svg?width=200`, `${local}/`, true],
    ['http://127.0.0.1:8124/artwork/a.svg', local, false],
    ['http://img.test/a.jpg', 'https://img.test', false],
    ['http://169.254.169.254/latest/meta-data/', local, false],
    ['javascript:alert(1)', local, false],
    ['javascript:alert(1)', 'juce://juce.backend', false],
    ['file:///etc/passwd', 'file:///etc/', false],
    ['data:image/svg+xml,<svg/>', local, false],
    ['blob:https://img.test/1', local, false],
    ['//img.test/a.jpg', local, false],
    ['/artwork/a.svg', local, false],
    ['', local, false],
    [undefined, local, false],
  ])('%s with the catalogue at %s is loaded: %s', (url, apiBase, loaded) => {
    expect(loadableArtwork(url, apiBase)).toBe(loaded ? url : undefined);
  });
});

describe('catalogue addresses', () => {
  const page = 'https://page.test/';

  it.each(['a/b', 'x?limit=1', '..', '../../assets', 'a/../../b', 'p%2F', 42])('keep the id %j inside one path segment', (id) => {
    if (id === '..') return expect(() => releaseDetailPath(id)).toThrow();
    const detail = new URL(releaseDetailPath(id), page);
    expect(detail.pathname.split('/').slice(0, 3)).toEqual(['', 'orrestapi', 'releases']);
    expect(detail.pathname.split('/')).toHaveLength(4);
    expect(detail.search).toBe('');
    expect(decodeURIComponent(detail.pathname.split('/')[3])).toBe(String(id));

    const preview = new URL(previewAudioUrl({ id }, 'https://api.test/v1'));
    expect(preview.pathname.split('/').slice(0, 3)).toEqual(['', 'v1', 'assets']);
    expect(preview.pathname.split('/').slice(4)).toEqual(['preview-audio']);
    expect(decodeURIComponent(preview.pathname.split('/')[3])).toBe(String(id));
    expect(preview.search).toBe('');
  });

  it('builds the preview address on the run-time server', () => {
    expect(previewAudioUrl({ id: 7 }, 'http://127.0.0.1:5')).toBe('http://127.0.0.1:5/assets/7/preview-audio');
  });
});

describe('the server the native side uses', () => {
  it.each([
    ['its root without the trailing slash', { apiRoot: 'http://127.0.0.1:5/' }, 'http://127.0.0.1:5'],
    ['a root that has none as it is', { apiRoot: 'https://api.test/v1' }, 'https://api.test/v1'],
    ['the built one when it names none', {}, catalogueApiBase],
    ['the built one when the answer is no object', 'text', catalogueApiBase],
  ])('is %s', async (_, body, expected) => {
    vi.stubGlobal('fetch', async () => new Response(JSON.stringify(body)));
    expect(await fetchCatalogueApiBase()).toBe(expected);
  });

  it('is the built one when the native side is not there', async () => {
    vi.stubGlobal('fetch', async () => {
      throw new TypeError('Failed to fetch');
    });
    expect(await fetchCatalogueApiBase()).toBe(catalogueApiBase);
  });
});
