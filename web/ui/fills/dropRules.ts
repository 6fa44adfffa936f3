// Which dropped or chosen file the screen loads, and what it says when none fits.
import type { AudioSource } from '../../engine/audio/audioSource';
import type { AudioFileInput } from './types';

export const dropTexts = {
  midiDropped:
    "Quorlin needs audio, not MIDI — every fill is cut from the source's own hits, so there has to be something to cut. Drop a bounce of that part instead. (MIDI is an OUTPUT here: pick MIDI under Export.)",
  notAudio: 'Drop an audio file (wav, aiff, mp3, m4a, flac…).',
  midiChosen: 'Quorlin needs audio, not MIDI — drop a bounce of that part instead.',
} as const;

export const pickerAccept = '.wav,.aif,.aiff,.mp3,.m4a,.flac,.ogg,audio/wav,audio/aiff,audio/mpeg,audio/mp4,audio/flac,audio/ogg';

const audioExtensions = /\.(wav|aif|aiff|mp3|m4a|flac|ogg)$/i;

interface NamedFile {
  name: string;
  type: string;
}

export function isMidiFile(file: NamedFile): boolean {
  const type = file.type.toLowerCase();
  return type === 'audio/midi' || type === 'audio/x-midi' || /\.midi?$/i.test(file.name);
}

/** A drag of files from outside; a link dragged out of a page also lists "Files" but carries "downloadurl". */
export function isFileDrag(types: readonly string[]): boolean {
  const lower = types.map((t) => t.toLowerCase());
  return types.includes('Files') && !lower.includes('downloadurl');
}

export type DropOutcome<F> = { load: F } | { refuse: string };

export function dropOutcome<F extends NamedFile>(files: readonly F[]): DropOutcome<F> {
  const audio = files.find((f) => !isMidiFile(f) && (f.type.toLowerCase().startsWith('audio/') || audioExtensions.test(f.name)));
  if (audio) return { load: audio };
  return { refuse: files.some(isMidiFile) ? dropTexts.midiDropped : dropTexts.notAudio };
}

export function pickerOutcome<F extends NamedFile>(file: F): DropOutcome<F> {
  return isMidiFile(file) ? { refuse: dropTexts.midiChosen } : { load: file };
}

/**
 * A file as the loop's source: a page file stays a file, read in slices
 * where it can be; bytes from the native side are taken as they are.
 */
export function fileSource(file: AudioFileInput): AudioSource {
  return file instanceof Blob ? file : file.bytes;
}
