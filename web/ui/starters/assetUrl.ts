/**
 * Address of a file the program carries beside the script: the script loads
 * from "assets/", so its siblings resolve there against the page's address.
 */
export function assetUrl(fileName: string): string {
  return new URL(`assets/${fileName}`, document.baseURI).href;
}
