// Every fill style in the order the cards are shown and the fills are built:
// family by family as listed below, the page files' own order within each.
import { drummerStyles } from './drummer.ts';
import { drummer2Styles } from './drummer2.ts';
import { producerStyles } from './producer.ts';
import { producer2Styles } from './producer2.ts';
import type { FillStyle } from '../types.ts';

const catalogFamilyOrder = [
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

const allStyles = [...drummerStyles, ...producerStyles, ...drummer2Styles, ...producer2Styles];

export const FillCatalog: readonly FillStyle[] = catalogFamilyOrder.flatMap((family) =>
  allStyles.filter((style) => style.family === family),
);
