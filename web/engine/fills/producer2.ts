import type { FillStyle } from '../types';

export const producer2Styles: FillStyle[] = [];
