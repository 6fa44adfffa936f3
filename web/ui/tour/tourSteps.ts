export interface TourStep {
  title: string;
  body: string;
}

export const tourSteps: readonly TourStep[] = [
  {
    title: 'Drop a bar, get the answer',
    body: "Quorlin plays one bar of your loop, then plays it again with the tail replaced by a fill. The fill is cut from the loop's OWN hits — nothing is synthesized, so it always sounds like your kit.",
  },
  {
    title: 'Get audio in',
    body: "CAPTURE TRACK records whatever's playing through the plugin and finds the loop inside the take automatically. Or drop any audio file onto the window. It opens on a starter loop so there's always something to hear.",
  },
  {
    title: 'Seventy-two fills',
    body: 'Four pages. DRUMMER and DRUMMER II are played on a kit — rudiments, linear runs, cross-rhythms, and fills borrowed from specific traditions. PRODUCER and PRODUCER II are done to the recording — tape stops, chops, gates and pitch work.',
  },
  {
    title: 'Audition fast',
    body: 'Click a card to load it into the phrase; double-click to hear just the fill. Switching while it plays keeps the transport position, so you can A/B two fills against the same groove without losing your place. Spacebar starts and stops.',
  },
  {
    title: 'Pick the bar',
    body: "Quorlin works on one bar. If your loop is longer, the header lets you choose which one — bar one isn't always the interesting one.",
  },
  {
    title: 'Set the export',
    body: "WAV or MIDI, full phrase or fill only. WAV takes a sample rate and bit depth; the rate never goes above your source's own, because writing a 44.1k loop at 96k adds file size, not detail. MIDI carries the timing and dynamics, mapped to your sampler.",
  },
  {
    title: 'Take it home',
    body: 'Download it, or drag the gold strip straight onto your DAW timeline.',
  },
];
