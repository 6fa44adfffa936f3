// The loop library's catalogue as the page reads it: which releases and loops it lists, in which order.
import { usableTempo } from '../../engine/tempoRange';

export type CatalogueId = number | string;

export interface CatalogueRelease {
  id: CatalogueId;
  slug?: string;
  title?: string;
  genre: string;
  artist?: string;
  artworkUrlSm?: string;
}

export interface CatalogueWaveform {
  peaks?: number[];
  tone?: number[];
}

export interface CatalogueAsset {
  id: CatalogueId;
  type: string;
  title?: string;
  filename: string;
  bpm?: number;
  waveform?: CatalogueWaveform;
}

export const libraryGenre = 'Loops and Samples';

export const libraryTitleExclusion = /\bmidi\b|locked|multitrack|maschine|ableton pack|pro tools session|stavemark|tallowin|sample library/i;

export const pinnedFirstSlugs = [
  'fennraw-drums-volume-1',
  'fennraw-drums-volume-2',
  'corvallen-drum-sessions',
  'tarrowmere-vol-1',
  'ildenfar-vol-2',
];

export const pinnedLastSlugs = ['sallowby-drum-pack-vol-1', 'sallowby-drum-pack-vol-2'];

type Json = Record<string, unknown>;

const isObject = (value: unknown): value is Json => typeof value === 'object' && value !== null;
const textOrNone = (value: unknown) => (typeof value === 'string' ? value : undefined);
const numbersOrNone = (value: unknown) =>
  Array.isArray(value) && value.every((n) => typeof n === 'number') ? (value as number[]) : undefined;

/** Ids become one path segment; "." and ".." would still be read as a step up, so they cannot. */
export function isAddressableId(id: unknown): id is CatalogueId {
  if (typeof id === 'number') return Number.isFinite(id);
  return typeof id === 'string' && id !== '' && id !== '.' && id !== '..';
}

/** A tempo a build can use, else none: 0, absurd or non-numeric tempos leave the estimate to the fills screen. */
export function catalogueTempo(bpm: unknown): number | undefined {
  return usableTempo(bpm) ?? undefined;
}

export function releaseSortKey(slug: string): number {
  const first = pinnedFirstSlugs.indexOf(slug);
  if (first >= 0) return first;
  const last = pinnedLastSlugs.indexOf(slug);
  return last >= 0 ? 100_000 + last : pinnedFirstSlugs.length;
}

function releaseFrom(raw: unknown): CatalogueRelease | undefined {
  if (!isObject(raw) || raw.genre !== libraryGenre || !isAddressableId(raw.id)) return undefined;
  const title = textOrNone(raw.title);
  if (libraryTitleExclusion.test(title ?? '')) return undefined;
  return {
    id: raw.id,
    slug: textOrNone(raw.slug),
    title,
    genre: libraryGenre,
    artist: textOrNone(raw.artist),
    artworkUrlSm: textOrNone(raw.artworkUrlSm),
  };
}

/** The list is asked for with "limit=200"; a server that answers with more gets its first 200 read. */
export const releaseListLimit = 200;

/**
 * The releases the library shows, from the list answer: a bare array or {releases}
 * (an object without it lists nothing). Pinned slugs lead and close the list; the rest keep
 * the server's order.
 */
export function releasesToShow(body: unknown): CatalogueRelease[] {
  const list = Array.isArray(body) ? body : isObject(body) && 'releases' in body ? body.releases : [];
  if (!Array.isArray(list)) throw new Error('the release list is not a list');
  return list
    .slice(0, releaseListLimit)
    .map(releaseFrom)
    .filter((release): release is CatalogueRelease => release !== undefined)
    .sort((a, b) => releaseSortKey(a.slug ?? '') - releaseSortKey(b.slug ?? ''));
}

function assetFrom(raw: unknown): CatalogueAsset | undefined {
  if (!isObject(raw) || raw.type !== 'audio' || !isAddressableId(raw.id)) return undefined;
  const waveform = isObject(raw.waveform) ? { peaks: numbersOrNone(raw.waveform.peaks), tone: numbersOrNone(raw.waveform.tone) } : undefined;
  return {
    id: raw.id,
    type: 'audio',
    title: textOrNone(raw.title),
    filename: textOrNone(raw.filename) ?? '',
    bpm: catalogueTempo(raw.bpm),
    waveform,
  };
}

/** The audio loops of a release detail answer, in the server's order; an answer without `assets` fails. */
export function releaseAudioAssets(body: unknown): CatalogueAsset[] {
  if (!isObject(body) || !Array.isArray(body.assets)) throw new Error('the release has no assets');
  return body.assets.map(assetFrom).filter((asset): asset is CatalogueAsset => asset !== undefined);
}

export const assetName = (asset: CatalogueAsset) => asset.title ?? asset.filename;
