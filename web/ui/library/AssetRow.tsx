import { WaveBars } from '../wave/WaveBars';
import { assetName, type CatalogueAsset } from './catalogue';

interface AssetRowProps {
  asset: CatalogueAsset;
  playing: boolean;
  actionLabel: string;
  onAudition: (asset: CatalogueAsset) => void;
  onPick: (asset: CatalogueAsset) => void;
}

export function AssetRow({ asset, playing, actionLabel, onAudition, onPick }: AssetRowProps) {
  const peaks = asset.waveform?.peaks;
  return (
    <li className="flex items-center gap-3 rounded-sharp border border-hair bg-panel px-3 py-2">
      <button type="button" className="w-6 shrink-0 font-mono text-[13px] text-muted hover:text-gold" onClick={() => onAudition(asset)}>
        {playing ? '⏸' : '▶'}
      </button>
      <span className="w-64 shrink-0 truncate font-body text-[12px] leading-4 text-text md:w-80">{assetName(asset)}</span>
      <div className="hidden min-w-0 flex-1 sm:block">
        {peaks && peaks.length > 0 && <WaveBars peaks={peaks} tone={asset.waveform?.tone} bars={72} height={22} />}
      </div>
      {asset.bpm !== undefined && <span className="shrink-0 font-mono text-[10px] text-faint">{asset.bpm} BPM</span>}
      <button
        type="button"
        className="shrink-0 rounded-sharp border border-gold/60 bg-goldsoft px-3 py-1 font-mono text-[10px] uppercase tracking-[0.1em] text-gold transition-colors duration-150 hover:border-gold"
        onClick={() => onPick(asset)}
      >
        {actionLabel}
      </button>
    </li>
  );
}
