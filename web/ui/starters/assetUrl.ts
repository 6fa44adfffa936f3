/**
 * Address of a file the program carries beside the script: the script loads
 * from "assets/", so its siblings resolve there against the page's address.
 * The script also runs as the engine's workers, whose own address is the script's.
 */
export function assetUrl(fileName: string): string {
  if (typeof document === 'undefined') return new URL(fileName, location.href).href;
  return new URL(`assets/${fileName}`, document.baseURI).href;
}
