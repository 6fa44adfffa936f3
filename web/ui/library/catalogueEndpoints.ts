// Where the catalogue lives: the paths the native proxy forwards, the server's own address
// for auditions, and the artwork size rule.
import { resourcePaths } from '../shell/bridgeContract';
import type { CatalogueAsset, CatalogueId, CatalogueRelease } from './catalogue';

const withoutTrailingSlash = (root: string) => root.replace(/\/+$/, '');

/** The server the page was built against; the native side may point elsewhere at run time. */
export const catalogueApiBase = withoutTrailingSlash(import.meta.env.VITE_ORREST_API_ROOT ?? '');

/** Served by the native side: {"apiRoot": the server its proxy uses right now}. */
export const apiRootResource = resourcePaths.catalogueRoot;

export const releaseListPath = resourcePaths.catalogueReleases;

/** An id as one path segment, so that "/", "?" or ".." in it cannot reach another path. */
export function catalogueSegment(id: CatalogueId): string {
  const text = String(id);
  if (text === '' || text === '.' || text === '..') throw new Error(`catalogue id ${JSON.stringify(text)} is no path segment`);
  return encodeURIComponent(text);
}

export const releaseDetailPath = (id: CatalogueId) => `${releaseListPath}/${catalogueSegment(id)}`;

const previewAudioBelow = (root: string, asset: Pick<CatalogueAsset, 'id'>) =>
  `${root}assets/${catalogueSegment(asset.id)}/${resourcePaths.previewAudio}`;

/** The loop's preview straight from the server, for auditions. */
export const previewAudioUrl = (asset: Pick<CatalogueAsset, 'id'>, apiBase = catalogueApiBase) => previewAudioBelow(`${apiBase}/`, asset);

/** The loop's preview through the native proxy, for a pick. */
export const previewAudioPath = (asset: Pick<CatalogueAsset, 'id'>) => previewAudioBelow(resourcePaths.catalogueFolder, asset);

/**
 * The server the native proxy talks to, without its trailing "/", so that auditions come
 * from the same server as the list; the built one when the native side does not say.
 */
export async function fetchCatalogueApiBase(): Promise<string> {
  try {
    const response = await fetch(apiRootResource);
    const body: unknown = await response.json();
    const root = typeof body === 'object' && body !== null ? (body as { apiRoot?: unknown }).apiRoot : undefined;
    return typeof root === 'string' && root !== '' ? withoutTrailingSlash(root) : catalogueApiBase;
  } catch {
    return catalogueApiBase;
  }
}

function artworkScale(): number {
  if (typeof window === 'undefined') return 2;
  return Math.min(3, Math.ceil(window.devicePixelRatio || 1));
}

/** The artwork address for an image shown `cssWidth` CSS pixels wide: its width parameter fits the display. */
export function artworkAtWidth(url: string | undefined, cssWidth: number): string | undefined {
  if (!url) return undefined;
  const width = Math.round(cssWidth * artworkScale());
  return url.replace(/([?&])width=\d+/, `$1width=${width}`);
}

const webAddress = (text: string) => {
  try {
    const address = new URL(text);
    return address.protocol === 'https:' || address.protocol === 'http:' ? address : undefined;
  } catch {
    return undefined;
  }
};

/**
 * An artwork address from a catalogue answer, when the page may load it: https, or the catalogue
 * server's own origin (our server on loopback). Other schemes and plain-http hosts are never asked.
 */
export function loadableArtwork(url: string | undefined, apiBase: string): string | undefined {
  const address = url ? webAddress(url) : undefined;
  if (!address) return undefined;
  return address.protocol === 'https:' || address.origin === webAddress(apiBase)?.origin ? url : undefined;
}

/** The releases with only artwork the page may load; the rest show an empty box. */
export function withLoadableArtwork(releases: readonly CatalogueRelease[], apiBase: string): CatalogueRelease[] {
  return releases.map((release) => ({ ...release, artworkUrlSm: loadableArtwork(release.artworkUrlSm, apiBase) }));
}
