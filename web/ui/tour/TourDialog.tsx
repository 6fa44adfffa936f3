import { useId, useState } from 'react';
import type { TourStep } from './tourSteps';

interface TourDialogProps {
  steps: readonly TourStep[];
  onClose: () => void;
}

const buttonType = 'rounded-sharp px-3 py-1.5 font-mono text-[10px] uppercase tracking-[0.1em] transition-colors';

/** The product tour, one step at a time; every opening starts at the first step. */
export function TourDialog({ steps, onClose }: TourDialogProps) {
  const [index, setIndex] = useState(0);
  const titleId = useId();
  const step = steps[index];
  const last = index === steps.length - 1;
  return (
    <div
      className="fixed inset-0 z-50 flex items-end justify-center bg-bg/60 pb-16"
      onClick={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className="w-[26rem] rounded-sharp border border-gold/50 bg-panel p-5 shadow-xl"
      >
        <div className="flex items-baseline justify-between gap-3">
          <h2 id={titleId} className="m-0 font-display text-[14px] font-normal tracking-[0.025em] text-gold">
            {step.title}
          </h2>
          <span className="shrink-0 font-mono text-[9px] text-faint">
            {index + 1} / {steps.length}
          </span>
        </div>
        <p className="m-0 mt-2 min-h-[4.5rem] font-body text-[14px] leading-[1.625] text-text">{step.body}</p>
        <div className="mt-3 flex items-center gap-2">
          {steps.map((_, i) => (
            <button
              key={i}
              type="button"
              aria-label={`step ${i + 1}`}
              aria-current={i === index ? 'step' : undefined}
              onClick={() => setIndex(i)}
              className={`h-1.5 w-1.5 rounded-full transition-colors ${i === index ? 'bg-gold' : 'bg-hair hover:bg-muted'}`}
            />
          ))}
          <button type="button" onClick={onClose} className="ml-auto font-mono text-[10px] text-faint transition-colors hover:text-muted">
            Skip
          </button>
          {index > 0 && (
            <button
              type="button"
              onClick={() => setIndex(index - 1)}
              className={`${buttonType} border border-hair text-muted hover:border-gold hover:text-gold`}
            >
              Back
            </button>
          )}
          <button
            type="button"
            onClick={last ? onClose : () => setIndex(index + 1)}
            className={`${buttonType} border border-gold bg-goldsoft text-gold hover:brightness-125`}
          >
            {last ? "Let's go" : 'Next'}
          </button>
        </div>
      </div>
    </div>
  );
}
