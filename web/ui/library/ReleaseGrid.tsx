import type { CatalogueRelease } from './catalogue';
import { artworkAtWidth } from './catalogueEndpoints';

interface ReleaseGridProps {
  releases: CatalogueRelease[];
  /** While one release loads, none can be opened. */
  disabled: boolean;
  onOpen: (release: CatalogueRelease) => void;
}

export function ReleaseGrid({ releases, disabled, onOpen }: ReleaseGridProps) {
  return (
    <div className="grid grid-cols-3 gap-3 md:grid-cols-5 lg:grid-cols-6">
      {releases.map((release) => (
        <button
          key={release.id}
          type="button"
          disabled={disabled}
          className="group min-w-0 self-start text-left"
          onClick={() => onOpen(release)}
        >
          <div className="aspect-square overflow-hidden rounded-sharp border border-hair bg-panel">
            {release.artworkUrlSm && (
              <img
                src={artworkAtWidth(release.artworkUrlSm, 160)}
                alt=""
                className="h-full w-full object-cover transition-transform duration-150 group-hover:scale-105"
              />
            )}
          </div>
          <div className="mt-1 truncate font-body text-[11px] text-text group-hover:text-gold">{release.title}</div>
          {release.artist && <div className="truncate font-mono text-[9px] text-faint">{release.artist}</div>}
        </button>
      ))}
    </div>
  );
}
