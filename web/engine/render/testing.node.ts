// The Node implementation of the engine, for tests outside the browser.
import { AudioBuffer, OfflineAudioContext } from 'node-web-audio-api';
import type { WebAudio } from './webAudio.ts';

export const nodeAudio = { AudioBuffer, OfflineAudioContext } as unknown as WebAudio;
