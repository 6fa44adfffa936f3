export { renderFill } from './renderFill.ts';
export { assemblePhrase } from './assemblePhrase.ts';
export { sliceBuffer, type SliceCache } from './sliceBuffer.ts';
export { levelAndCrossings, attackFadeSec, releaseFadeSec, type LevelAndCrossings } from './fades.ts';
export { subBuffer } from './subBuffer.ts';
export { rcLowpass } from './rcLowpass.ts';
export { pageWebAudio, type WebAudio } from './webAudio.ts';
