/**
 * How long a paused sound keeps its hold on the sound card. The web view's sink stays open
 * while a sound only rests (a suspended audio context, a paused media element), waking the
 * page's process every period; opening it again takes a few hundred milliseconds where
 * resuming takes a few, so only a rest longer than a listening pause lets it go.
 */
export const restBeforeReleasingMs = 30_000;
