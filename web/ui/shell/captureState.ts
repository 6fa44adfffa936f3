/** The native capture state, as the "hyFromNative" event brings it ten times a second. */
export interface CaptureState {
  capturing: boolean;
  seconds: number;
  hostBpm: number;
  /** Counts the captures that ended with audio; each new value is one capture to fetch. */
  captureId: number;
  /** Peaks of the running capture; sent only while capturing, so the last ones stay after it ends. */
  peaks?: number[];
}

export const fromNativeEvent = 'hyFromNative';

export const initialCaptureState: CaptureState = { capturing: false, seconds: 0, hostBpm: 0, captureId: 0 };

/** Fields present in the payload replace the stored ones; absent fields keep their values. */
export function mergeCaptureState(state: CaptureState, payload: unknown): CaptureState {
  if (typeof payload !== 'object' || payload === null) return state;
  return { ...state, ...(payload as Partial<CaptureState>) };
}
