/** A loop handed to the fills screen: decoded audio is taken as it is, bytes are decoded there. */
export interface LoadRequest {
  id: number;
  name: string;
  data: AudioBuffer | ArrayBuffer;
  bpm?: number;
}
