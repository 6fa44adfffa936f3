interface PlayButtonProps {
  playing: boolean;
  disabled: boolean;
  onToggle(): void;
}

export function PlayButton({ playing, disabled, onToggle }: PlayButtonProps) {
  return (
    <button
      type="button"
      disabled={disabled}
      title={playing ? 'Stop (Space)' : 'Play the phrase (Space)'}
      className={`rounded-sharp border border-gold px-4 py-1.5 font-mono text-[11px] uppercase tracking-wider disabled:opacity-40 ${playing ? 'bg-gold text-onaccent' : 'text-gold enabled:hover:bg-goldsoft'}`}
      onClick={onToggle}
    >
      {playing ? '❚❚ Stop' : '▶ Play phrase'}
    </button>
  );
}
