// The names the page and the native side share: the bridge's events, the types of the
// page's messages, and the paths the page fetches below the provider root. The native side
// keeps the same list in editor/BridgeContract.h; a name changed here changes there too.

export const bridgeEvents = {
  /** The page's one event towards the native side; its payload carries a message type. */
  toNative: 'hyToNative',
  /** The capture state, ten times a second. */
  fromNative: 'hyFromNative',
  /** What a reopened window gives back to the page. */
  restore: 'hyRestore',
  /** A file drag over the plug-in's window: {over}. */
  fileDrag: 'hyFileDrag',
  /** Files dropped on the plug-in's window: {files: [{name, path, type}]}. */
  fileDrop: 'hyFileDrop',
} as const;

/** The "type" of a message the page sends as the toNative event. */
export const messageTypes = {
  ready: 'ready',
  uiState: 'uiState',
  sourceAudio: 'sourceAudio',
  exportState: 'exportState',
  dragExport: 'dragExport',
  saveExport: 'saveExport',
  downloadExport: 'downloadExport',
  openExternal: 'openExternal',
  startCapture: 'startCapture',
  stopCapture: 'stopCapture',
} as const;

export type MessageType = (typeof messageTypes)[keyof typeof messageTypes];

/** Paths below the provider root, relative to the page. */
export const resourcePaths = {
  page: 'plugin.html',
  capture: 'capture.wav',
  restore: 'restore.wav',
  /** Requests forwarded to the catalogue server, the rest of the path being the server's. */
  catalogueFolder: 'orrestapi/',
  catalogueReleases: 'orrestapi/releases',
  /** The last segment of a loop's preview audio below the catalogue's assets. */
  previewAudio: 'preview-audio',
  /** {"apiRoot"}: the catalogue server the proxy uses. */
  catalogueRoot: 'orrestapi-root.json',
} as const;
