import { FillCatalog } from '../../engine/fills/catalog';

/** Shown while a file drag is over the screen; lets the drag events through to the panel. */
export function DropOverlay() {
  return (
    <div className="pointer-events-none absolute inset-0 z-20 bg-bg/80">
      <div className="absolute inset-x-8 top-[35vh] rounded-sharp2 border-2 border-dashed border-gold bg-bg/90 px-6 py-8 text-center">
        <div className="font-display text-2xl uppercase text-gold">Drop your loop</div>
        <div className="mt-2 font-mono text-[10px] uppercase tracking-wider text-muted">
          Quorlin will build {FillCatalog.length} fills out of it
        </div>
      </div>
    </div>
  );
}
