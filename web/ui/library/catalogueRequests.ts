// The catalogue requests of the library tab, through the native proxy.
import { releaseAudioAssets, releasesToShow, type CatalogueAsset, type CatalogueRelease } from './catalogue';
import { releaseDetailPath, releaseListPath } from './catalogueEndpoints';

export async function fetchReleaseList(): Promise<CatalogueRelease[]> {
  const response = await fetch(releaseListPath);
  if (!response.ok) throw new Error(`release list answered ${response.status}`);
  return releasesToShow(await response.json());
}

/** The proxy answers every server reply with 200, so a failed detail shows only in its body. */
export async function fetchReleaseAssets(release: CatalogueRelease): Promise<CatalogueAsset[]> {
  const response = await fetch(releaseDetailPath(release.id));
  return releaseAudioAssets(await response.json());
}
