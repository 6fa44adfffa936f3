import { assetName, isAddressableId, releaseAudioAssets, releasesToShow, type CatalogueRelease } from './catalogue';

const release = (slug: string | undefined, title?: string, genre = 'Loops and Samples'): Partial<CatalogueRelease> => ({
  id: slug ?? title ?? 'x',
  slug,
  title,
  genre,
});

const shown = (list: Partial<CatalogueRelease>[]) => releasesToShow(list).map((r) => r.slug ?? r.title);

describe('the releases the library shows', () => {
  it.each([
    [
      'a list where every release fails the genre or title test shows nothing',
      [release('a', 'Synth Presets', 'Presets'), release('b', 'Lower Case', 'loops and samples'), release('c', 'MIDI Grooves Vol. 3')],
      [],
    ],
    [
      '"midi" only as a whole word, in any case',
      [release('grooves', 'MIDI Grooves Vol. 3'), release('mania', 'Midimania'), release('kit', 'midi_kit'), release('drum', 'Drum midi')],
      ['mania', 'kit'],
    ],
    [
      'the other exclusions anywhere in the title, in any case',
      [
        release('unlocked', 'Unlocked Drums'),
        release('multi', 'Live MULTITRACK'),
        release('mas', 'Maschine Kits'),
        release('able', 'Ableton Pack One'),
        release('pro', 'Pro Tools Session 2'),
        release('stave', 'Stavemark Lines'),
        release('tall', 'Tallowin Set'),
        release('lib', 'The Sample Library'),
        release('kept', 'Brushes and Breaks'),
      ],
      ['kept'],
    ],
    ['a missing title counts as empty and stays', [release('untitled')], ['untitled']],
    [
      'pinned first in their list order, whatever the server order',
      [release('corvallen-drum-sessions'), release('fennraw-drums-volume-1')],
      ['fennraw-drums-volume-1', 'corvallen-drum-sessions'],
    ],
    [
      'pinned last after every unpinned release, unpinned keep the server order',
      [
        release('sallowby-drum-pack-vol-2'),
        release('zeta'),
        release('sallowby-drum-pack-vol-1'),
        release(undefined, 'No slug'),
        release('alpha'),
        release('ildenfar-vol-2'),
        release('tarrowmere-vol-1'),
      ],
      ['tarrowmere-vol-1', 'ildenfar-vol-2', 'zeta', 'No slug', 'alpha', 'sallowby-drum-pack-vol-1', 'sallowby-drum-pack-vol-2'],
    ],
  ])('%s', (_, list, expected) => {
    expect(shown(list)).toEqual(expected);
  });

  it.each([
    ['a bare array', [release('a'), release('b')], ['a', 'b']],
    ['an object with releases', { releases: [release('a'), release('b')], total: 2 }, ['a', 'b']],
    ['an object without releases', { total: 0 }, []],
  ])('reads the list from %s', (_, body, expected) => {
    expect(releasesToShow(body).map((r) => r.slug)).toEqual(expected);
  });

  it('reads no more than the first 200 entries of a longer answer, before the filters', () => {
    const list = Array.from({ length: 200_000 }, (_, i) => release(`r${i}`, i === 0 ? 'Unlocked Drums' : undefined));
    list[250] = release('fennraw-drums-volume-1');
    const slugs = releasesToShow({ releases: list }).map((r) => r.slug);
    expect(slugs).toHaveLength(199);
    expect([slugs[0], slugs.at(-1)]).toEqual(['r1', 'r199']);
  });

  it('fails on a list answer whose releases are no list', () => {
    expect(() => releasesToShow({ releases: 'none' })).toThrow();
  });

  it('leaves out releases whose id cannot be one path segment', () => {
    const ids = ['..', '.', '', null, { n: 1 }, 7, 'a/../b?c'].map((id) => ({ ...release('s'), id }));
    expect(releasesToShow(ids).map((r) => r.id)).toEqual([7, 'a/../b?c']);
    expect(isAddressableId(Number.NaN)).toBe(false);
  });
});

describe('the loops of a release', () => {
  it('keeps the audio items in server order and names them by title, else file name', () => {
    const assets = releaseAudioAssets({
      assets: [
        { id: 1, type: 'audio', title: 'Kick loop', filename: 'kick.wav', bpm: 96 },
        { id: 2, type: 'zip', title: 'Stems', filename: 'stems.zip' },
        { id: 3, type: 'audio', filename: 'hats.wav', waveform: { peaks: [0.5, 1] } },
      ],
    });
    expect(assets.map(assetName)).toEqual(['Kick loop', 'hats.wav']);
    expect(assets[1].waveform).toEqual({ peaks: [0.5, 1], tone: undefined });
  });

  it.each([
    [120, 120],
    [97.5, 97.5],
    [0, undefined],
    [-90, undefined],
    [1e308, undefined],
    [100000, undefined],
    [1e-300, undefined],
    ['120', undefined],
    ['fast', undefined],
    [null, undefined],
    [undefined, undefined],
  ])('hands a catalogue tempo of %j on as %j', (bpm, expected) => {
    const [asset] = releaseAudioAssets({ assets: [{ id: 'a', type: 'audio', filename: 'a.wav', bpm }] });
    expect(asset.bpm).toBe(expected);
  });

  it.each([
    ['no assets', { title: 'Pack' }],
    ['assets that are no list', { assets: {} }],
    ['no object', [1, 2]],
  ])('fails on a detail answer with %s', (_, body) => {
    expect(() => releaseAudioAssets(body)).toThrow();
  });
});
