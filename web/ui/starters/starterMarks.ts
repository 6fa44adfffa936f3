// Moments on a starter loop's way to the fills screen, marked on the page's
// timeline so that the start-up benchmark can split the wait into its steps.

export const starterSteps = ['asked', 'received', 'decoded'] as const;

export type StarterStep = (typeof starterSteps)[number];

export const starterMarkName = (step: StarterStep) => `starter-${step}`;

export function markStarterStep(step: StarterStep): void {
  performance.mark(starterMarkName(step));
}
