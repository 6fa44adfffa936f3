import { FillCatalog } from '../../engine/fills/catalog';
import { fillFamilies, fillPages } from '../../engine/fills/pages';
import type { FillStyle } from '../../engine/types';
import { FillCard } from './FillCard';
import type { BuiltFill } from './types';

interface FillsSectionProps {
  page: number;
  onPage(page: number): void;
  selectedStyle: FillStyle;
  builtFills: readonly BuiltFill[];
  playing: boolean;
  auditionFillId: string | null;
  onSelect(id: string): void;
  onAudition(fill: BuiltFill): void;
}

function pageOf(style: FillStyle): number | undefined {
  return fillFamilies.find((family) => family.id === style.family)?.page;
}

export function FillsSection({ page, onPage, selectedStyle, builtFills, playing, auditionFillId, onSelect, onAudition }: FillsSectionProps) {
  const builtById = new Map(builtFills.map((fill) => [fill.id, fill]));
  const selectedPage = pageOf(selectedStyle);
  return (
    <section className="mt-5" data-built-count={builtFills.length}>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <p className="font-mono text-[11px] uppercase tracking-wider text-muted">
          {FillCatalog.length} fills — double-click to audition {playing && <span className="text-gold">· switches in time</span>}
        </p>
        <div className="flex gap-1" role="tablist">
          {fillPages.map((p) => (
            <button
              key={p.id}
              type="button"
              role="tab"
              aria-selected={p.id === page}
              title={p.hint}
              className={`flex items-center gap-1.5 rounded-sharp px-2.5 py-1 font-mono text-[10px] uppercase tracking-wider ${p.id === page ? 'bg-goldsoft text-gold' : 'text-muted hover:text-text'}`}
              onClick={() => onPage(p.id)}
            >
              {p.label}
              {p.id === selectedPage && (
                <span
                  className="inline-block h-1.5 w-1.5 rounded-full"
                  style={{ background: selectedStyle.color }}
                  title={`${selectedStyle.label} is on this page`}
                  data-testid="selected-dot"
                />
              )}
            </button>
          ))}
        </div>
      </div>
      {fillFamilies
        .filter((family) => family.page === page)
        .map((family) => (
          <div key={family.id} className="mt-3">
            <div className="mb-1.5 flex items-baseline gap-2 font-mono">
              <span className="text-[11px] uppercase tracking-wider text-text">{family.label}</span>
              <span className="text-[10px] text-faint">{family.hint}</span>
            </div>
            <div className="grid grid-cols-2 gap-2 sm:grid-cols-3 lg:grid-cols-6">
              {FillCatalog.filter((style) => style.family === family.id).map((style) => (
                <FillCard
                  key={style.id}
                  style={style}
                  built={builtById.get(style.id)}
                  selected={style.id === selectedStyle.id}
                  auditioned={style.id === auditionFillId}
                  onSelect={onSelect}
                  onAudition={onAudition}
                />
              ))}
            </div>
          </div>
        ))}
    </section>
  );
}
