/**
 * The web view's extension hands large bodies (a capture, a starter loop) to
 * the page in one piece from a memory file, where a fetch of the same address
 * would cross in small pieces.
 * Where it is missing (other engines) or answers with nothing, the page fetches.
 */
export type BodyRoad = (address: string, done: (body: ArrayBuffer | null) => void) => boolean;

declare global {
  interface Window {
    __quorlinBody?: BodyRoad;
  }
}

/** The address as the road takes it, relative to the page's folder; null for one outside it. */
function roadAddress(address: string): string | null {
  const folder = new URL('.', document.baseURI).href;
  const absolute = new URL(address, folder).href;
  return absolute.startsWith(folder) ? absolute.slice(folder.length) : null;
}

function fromRoad(address: string): Promise<ArrayBuffer | null> {
  const road = window.__quorlinBody;
  const relative = typeof road === 'function' ? roadAddress(address) : null;
  if (!road || relative === null) return Promise.resolve(null);
  return new Promise((resolve) => {
    if (!road(relative, resolve)) resolve(null);
  });
}

/** The body at an address below the provider root, relative or whole: the same bytes by either road. */
export async function fetchBody(address: string): Promise<ArrayBuffer> {
  const body = await fromRoad(address);
  if (body) return body;
  const response = await fetch(address);
  return response.arrayBuffer();
}
