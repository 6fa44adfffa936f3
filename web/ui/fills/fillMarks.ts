// Moments on a bar's way to its first playable fill, marked on the page's
// timeline so that the benchmarks can split the wait into its steps.

export const fillSteps = ['groove-asked', 'groove-answered', 'build-started', 'selected-built', 'phrase-made', 'first-batch'] as const;

export type FillStep = (typeof fillSteps)[number];

export const fillMarkName = (step: FillStep) => `fills-${step}`;

export function markFillStep(step: FillStep): void {
  performance.mark(fillMarkName(step));
}
