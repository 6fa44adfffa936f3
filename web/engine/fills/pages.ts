// The four pages and twelve families the fill cards are grouped under, and
// the pick of the fill selected when the fills screen opens.
import { FillCatalog } from './catalog.ts';
import type { FillFamily, FillPage } from '../types.ts';

export const fillPages: readonly FillPage[] = [
  { id: 1, label: 'Drummer', hint: 'Played on the kit' },
  { id: 2, label: 'Producer', hint: 'Done to the recording' },
  { id: 3, label: 'Drummer II', hint: 'Rudiments, cross-rhythm and traditions' },
  { id: 4, label: 'Producer II', hint: 'Sampler, pitch and edit moves' },
];

export const fillFamilies: readonly FillFamily[] = [
  { id: 'studio-drummer', page: 1, label: 'Studio Drummer', hint: 'Controlled — rudiments, placed on the grid' },
  { id: 'live-drummer', page: 1, label: 'Live Drummer', hint: 'Same hands, dug in — louder, denser, layered' },
  { id: 'genre', page: 1, label: 'Genre', hint: 'Fills that carry an accent' },
  { id: 'space', page: 2, label: 'Space', hint: 'Arrangement moves — holes, drops, displacement' },
  { id: 'studio', page: 2, label: 'Studio', hint: 'Done to the bar, not played on it' },
  { id: 'broken', page: 2, label: 'Broken', hint: 'Glitch, buffer and tape damage' },
  { id: 'rudiment', page: 3, label: 'Rudiments', hint: 'Sticking patterns — the hands are the fill' },
  { id: 'cross', page: 3, label: 'Linear & Cross-Rhythm', hint: 'Rotating limbs, and grids that argue with the pulse' },
  { id: 'tradition', page: 3, label: 'Traditions', hint: 'Fills that come from somewhere' },
  { id: 'sampler', page: 4, label: 'Sampler', hint: 'Pads, chops and note repeat' },
  { id: 'pitch', page: 4, label: 'Pitch & Speed', hint: 'The tape machine as an instrument' },
  { id: 'edit', page: 4, label: 'Edit', hint: 'Gates, rushes and automation moves' },
];

/** The families the opening selection is drawn from: the played, grid-true ones. */
export const defaultFillFamilies: readonly string[] = ['studio-drummer', 'live-drummer', 'rudiment', 'cross'];

/** Id of a style of the default families, each equally likely. */
export function pickDefaultFill(random: () => number = Math.random): string {
  const candidates = FillCatalog.filter((style) => defaultFillFamilies.includes(style.family));
  const index = Math.min(candidates.length - 1, Math.floor(random() * candidates.length));
  return candidates[Math.max(0, index)].id;
}
