// The four pages and twelve families the fill cards are grouped under, and
// the pick of the fill selected when the fills screen opens.
import { FillCatalog } from './catalog';
import { familyIds, type FamilyId } from './families';
import type { FillFamily, FillPage } from '../types';

export const fillPages: readonly FillPage[] = [
  { id: 1, label: 'Drummer', hint: 'Played on the kit' },
  { id: 2, label: 'Producer', hint: 'Done to the recording' },
  { id: 3, label: 'Drummer II', hint: 'Rudiments, cross-rhythm and traditions' },
  { id: 4, label: 'Producer II', hint: 'Sampler, pitch and edit moves' },
];

const familyTexts: Record<FamilyId, Omit<FillFamily, 'id'>> = {
  'studio-drummer': { page: 1, label: 'Studio Drummer', hint: 'Controlled — rudiments, placed on the grid' },
  'live-drummer': { page: 1, label: 'Live Drummer', hint: 'Same hands, dug in — louder, denser, layered' },
  genre: { page: 1, label: 'Genre', hint: 'Fills that carry an accent' },
  space: { page: 2, label: 'Space', hint: 'Arrangement moves — holes, drops, displacement' },
  studio: { page: 2, label: 'Studio', hint: 'Done to the bar, not played on it' },
  broken: { page: 2, label: 'Broken', hint: 'Glitch, buffer and tape damage' },
  rudiment: { page: 3, label: 'Rudiments', hint: 'Sticking patterns — the hands are the fill' },
  cross: { page: 3, label: 'Linear & Cross-Rhythm', hint: 'Rotating limbs, and grids that argue with the pulse' },
  tradition: { page: 3, label: 'Traditions', hint: 'Fills that come from somewhere' },
  sampler: { page: 4, label: 'Sampler', hint: 'Pads, chops and note repeat' },
  pitch: { page: 4, label: 'Pitch & Speed', hint: 'The tape machine as an instrument' },
  edit: { page: 4, label: 'Edit', hint: 'Gates, rushes and automation moves' },
};

/** Page by page; within a page, the catalogue's order of the families (the sort is stable). */
export const fillFamilies: readonly FillFamily[] = familyIds.map((id) => ({ id, ...familyTexts[id] })).sort((a, b) => a.page - b.page);

/** The families the opening selection is drawn from: the played, grid-true ones. */
export const defaultFillFamilies: readonly FamilyId[] = ['studio-drummer', 'live-drummer', 'rudiment', 'cross'];

/** Id of a style of the default families, each equally likely. */
export function pickDefaultFill(random: () => number = Math.random): string {
  const candidates = FillCatalog.filter((style) => defaultFillFamilies.includes(style.family));
  const index = Math.min(candidates.length - 1, Math.floor(random() * candidates.length));
  return candidates[Math.max(0, index)].id;
}
