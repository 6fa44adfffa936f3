/** The native capture state, as the fromNative event brings it: each change at once, an unchanged state about once a second. */
export interface CaptureState {
  capturing: boolean;
  seconds: number;
  hostBpm: number;
  /** Counts the captures that ended with audio; each new value is one capture to fetch. */
  captureId: number;
  /** Peaks of the running capture; sent only while capturing, so the last ones stay after it ends. */
  peaks?: number[];
}

export const initialCaptureState: CaptureState = { capturing: false, seconds: 0, hostBpm: 0, captureId: 0 };

const sameValue = (a: unknown, b: unknown) =>
  Array.isArray(a) && Array.isArray(b) ? a.length === b.length && a.every((v, i) => Object.is(v, b[i])) : Object.is(a, b);

/**
 * Fields present in the payload replace the stored ones; absent fields keep their values.
 * A payload that changes nothing gives back the stored record itself, so the page does
 * not redraw ten times a second while nothing happens.
 */
export function mergeCaptureState(state: CaptureState, payload: unknown): CaptureState {
  if (typeof payload !== 'object' || payload === null) return state;
  const merged = { ...state, ...(payload as Partial<CaptureState>) };
  const keys = Object.keys(merged) as (keyof CaptureState)[];
  const unchanged = keys.length === Object.keys(state).length && keys.every((key) => sameValue(merged[key], state[key]));
  return unchanged ? state : merged;
}
