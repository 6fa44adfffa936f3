import { assetUrl } from './assetUrl';

export interface StarterLoop {
  name: string;
  /** The loop's tempo; the number inside the file name is never read. */
  bpm: number;
  url: string;
}

const table: readonly (readonly [name: string, bpm: number, fileName: string])[] = [
  ['Velkarn — Session Drums', 105, 'velkarn-105-Cv_9GDUV.wav'],
  ['Brasque — Indie Rock Drums', 80, 'brasque-80-DxQk6f-b.wav'],
  ['Oskelby — Session Drums', 97, 'oskelby-97-MrfpuM08.wav'],
  ['Trimmond — Session Drums', 94, 'trimmond-94-d_BRKhki.wav'],
  ['Peloran — Session Drums', 133, 'peloran-133-1RwJhk6-.wav'],
  ['Selveth — Session Drums', 71, 'selveth-71-DwNuI7ND.wav'],
  ['Harlune — Session Drums', 95, 'harlune-95-Bp9n14YS.wav'],
  ['Ombrisk — Session Drums', 85, 'ombrisk-85-CmQlkw8-.wav'],
  ['Quenhollow — Session Drums', 164, 'quenhollow-164-4IayxFmF.wav'],
  ['Dunmarrow — Brush Drums', 79, 'dunmarrow-79-P5g0OYZq.wav'],
];

export const starterLoops: readonly StarterLoop[] = table.map(([name, bpm, fileName]) => ({ name, bpm, url: assetUrl(fileName) }));

export const logoUrl = assetUrl('logo-cropped-DhtTS-BP.png');
