// The twelve fill families, in the order the catalogue builds and shows their styles.
// The pages group them in their own order (pages.ts); both come from this one list.
export const familyIds = [
  'studio-drummer',
  'space',
  'studio',
  'live-drummer',
  'genre',
  'broken',
  'rudiment',
  'cross',
  'tradition',
  'sampler',
  'pitch',
  'edit',
] as const;

export type FamilyId = (typeof familyIds)[number];
