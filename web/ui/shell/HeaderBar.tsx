import { StarterChoice } from '../starters/StarterChoice';
import { logoUrl, type StarterLoop } from '../starters/starterLoops';
import type { ThemeKey } from '../theme/themes';
import { CaptureMeter } from '../wave/CaptureMeter';
import { CaptureButton } from './CaptureButton';
import type { CaptureState } from './captureState';
import { hostTempoText, statusLine } from './shellTexts';
import { TabButtons } from './TabButtons';
import type { TabKey } from './tabs';

interface HeaderBarProps {
  themeKey: ThemeKey;
  activeTab: TabKey;
  onTab: (key: TabKey) => void;
  captureState: CaptureState;
  starters: readonly StarterLoop[];
  starterIndex: number;
  onStarter: (position: number) => void;
  statusText: string;
}

const smallCaps = 'font-mono text-[10px] uppercase tracking-[0.05em] text-faint';

export function HeaderBar(props: HeaderBarProps) {
  const { themeKey, activeTab, onTab, captureState, starters, starterIndex, onStarter, statusText } = props;
  return (
    <header className="mx-auto mt-3 flex max-w-[1024px] flex-wrap items-center gap-x-4 gap-y-2 rounded-sharp border border-hair bg-panel px-4 py-2.5">
      <img src={logoUrl} alt="Ostwick" className={`w-[90px] shrink-0 ${themeKey === 'cool-light' ? '[filter:invert(0.82)]' : ''}`} />
      <div className="border-l border-hair pl-4">
        <div className="font-display text-[13px] leading-none tracking-[0.025em] text-gold">QUORLIN</div>
        <div className="mt-1 font-mono text-[9px] uppercase tracking-[0.16em] text-faint">drop a bar · get the answer</div>
      </div>
      <TabButtons active={activeTab} onSelect={onTab} />
      <CaptureButton captureState={captureState} />
      <StarterChoice starters={starters} index={starterIndex} onChoose={onStarter} />
      <div role="status" className={smallCaps}>
        {statusLine(captureState.capturing, statusText)}
      </div>
      <div className="flex-1" />
      <div className={smallCaps}>{hostTempoText(captureState.hostBpm)}</div>
      {captureState.capturing && (
        <div className="basis-full">
          <CaptureMeter peaks={captureState.peaks ?? []} />
        </div>
      )}
    </header>
  );
}
