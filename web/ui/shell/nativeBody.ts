/**
 * The web view's extension hands large bodies (a capture) to the page in one
 * piece from a memory file, where a fetch of the same address would cross in
 * small pieces.
 * Where it is missing (other engines) or answers with nothing, the page fetches.
 */
export type BodyRoad = (address: string, done: (body: ArrayBuffer | null) => void) => boolean;

declare global {
  interface Window {
    __quorlinBody?: BodyRoad;
  }
}

function fromRoad(address: string): Promise<ArrayBuffer | null> {
  const road = window.__quorlinBody;
  if (typeof road !== 'function') return Promise.resolve(null);
  return new Promise((resolve) => {
    if (!road(address, resolve)) resolve(null);
  });
}

/** The body at an address below the provider root: the same bytes by either road. */
export async function fetchBody(address: string): Promise<ArrayBuffer> {
  const body = await fromRoad(address);
  if (body) return body;
  const response = await fetch(address);
  return response.arrayBuffer();
}
