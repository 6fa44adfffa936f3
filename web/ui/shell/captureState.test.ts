import { initialCaptureState, mergeCaptureState } from './captureState';
import { captureButtonLabel, hostTempoText, statusLine } from './shellTexts';

describe('mergeCaptureState', () => {
  it('replaces the fields a payload carries and keeps the peaks after a capture ends', () => {
    const running = mergeCaptureState(initialCaptureState, { capturing: true, seconds: 1.2, hostBpm: 97.5, captureId: 0, peaks: [0.1, 0.4] });
    const ended = mergeCaptureState(running, { capturing: false, seconds: 1.3, hostBpm: 97.5, captureId: 1 });
    expect(ended).toEqual({ capturing: false, seconds: 1.3, hostBpm: 97.5, captureId: 1, peaks: [0.1, 0.4] });
  });

  it('gives back the stored record when a payload changes nothing, so nothing redraws', () => {
    const idle = mergeCaptureState(initialCaptureState, { capturing: false, seconds: 4, hostBpm: 120, captureId: 2, peaks: [0.5] });
    expect(mergeCaptureState(idle, { capturing: false, seconds: 4, hostBpm: 120, captureId: 2 })).toBe(idle);
    expect(mergeCaptureState(idle, { peaks: [0.5] })).toBe(idle);
    expect(mergeCaptureState(idle, { peaks: [0.6] })).toEqual({ ...idle, peaks: [0.6] });
    expect(mergeCaptureState(idle, { seconds: 4.1 })).not.toBe(idle);
  });

  it.each([null, 3, 'ready', undefined])('keeps the state for a payload that is no object (%s)', (payload) => {
    expect(mergeCaptureState(initialCaptureState, payload)).toBe(initialCaptureState);
  });
});

describe('header texts', () => {
  it.each([
    [{ capturing: true, seconds: 12.34 }, '◼ Stop (12.3s)'],
    [{ capturing: true, seconds: 0 }, '◼ Stop (0.0s)'],
    [{ capturing: false, seconds: 12.34 }, '● Capture track'],
  ])('capture button for %o reads %s', (fields, label) => {
    expect(captureButtonLabel({ ...initialCaptureState, ...fields })).toBe(label);
  });

  it.each([
    [97.5, 'host 98 BPM'],
    [120, 'host 120 BPM'],
    [0, 'play the DAW for host tempo'],
  ])('host tempo %d reads %s', (bpm, text) => {
    expect(hostTempoText(bpm)).toBe(text);
  });

  it('the status line says the track is being listened to while capturing', () => {
    expect(statusLine(true, 'loading that loop…')).toBe('listening to the track…');
    expect(statusLine(false, 'loading that loop…')).toBe('loading that loop…');
  });
});
