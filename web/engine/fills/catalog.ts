// Every fill style in the order the cards are shown and the fills are built:
// family by family in the families' order, the page files' own order within each.
import { drummerStyles } from './drummer';
import { drummer2Styles } from './drummer2';
import { familyIds } from './families';
import { producerStyles } from './producer';
import { producer2Styles } from './producer2';
import type { FillStyle } from '../types';

const allStyles = [...drummerStyles, ...producerStyles, ...drummer2Styles, ...producer2Styles];

export const FillCatalog: readonly FillStyle[] = familyIds.flatMap((family) => allStyles.filter((style) => style.family === family));
