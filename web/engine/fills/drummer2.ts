import type { FillStyle } from '../types';

export const drummer2Styles: FillStyle[] = [];
