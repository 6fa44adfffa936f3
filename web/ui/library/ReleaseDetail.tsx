import { AssetRow } from './AssetRow';
import type { CatalogueAsset, CatalogueId } from './catalogue';
import { artworkAtWidth } from './catalogueEndpoints';
import type { OpenPack } from './useOpenRelease';

interface ReleaseDetailProps {
  pack: OpenPack;
  playingAssetId?: CatalogueId;
  actionLabel: string;
  onBack: () => void;
  onAudition: (asset: CatalogueAsset) => void;
  onPick: (asset: CatalogueAsset) => void;
}

export function ReleaseDetail({ pack, playingAssetId, actionLabel, onBack, onAudition, onPick }: ReleaseDetailProps) {
  const { release, assets } = pack;
  return (
    <div>
      <button type="button" className="mb-3 font-mono text-[11px] text-muted hover:text-gold" onClick={onBack}>
        ← All packs
      </button>
      <header className="mb-3 flex items-center gap-3">
        {release.artworkUrlSm && (
          <img src={artworkAtWidth(release.artworkUrlSm, 56)} alt="" className="h-14 w-14 shrink-0 rounded-sharp object-cover" />
        )}
        <div className="min-w-0">
          <h3 className="font-body text-[14px] leading-5 text-text">{release.title}</h3>
          {release.artist && <div className="font-mono text-[10px] text-muted">{release.artist}</div>}
        </div>
      </header>
      {assets.length === 0 ? (
        <p className="py-8 text-center font-mono text-[12px] text-faint">No audio loops in this pack.</p>
      ) : (
        <ul className="flex flex-col gap-1">
          {assets.map((asset) => (
            <AssetRow
              key={asset.id}
              asset={asset}
              playing={playingAssetId === asset.id}
              actionLabel={actionLabel}
              onAudition={onAudition}
              onPick={onPick}
            />
          ))}
        </ul>
      )}
    </div>
  );
}
