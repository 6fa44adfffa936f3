/** A loop handed to the fills screen: decoded audio is taken as it is, bytes are decoded there. */
export interface LoadRequest {
  id: number;
  name: string;
  data: { kind: 'bytes'; bytes: ArrayBuffer | Uint8Array } | { kind: 'audio'; audio: AudioBuffer };
  bpm?: number | null;
}
