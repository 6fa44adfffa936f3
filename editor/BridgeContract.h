#pragma once

/** The names the page and the native side share: the bridge's events, the types of the page's
    messages, and the paths the page fetches below the provider root. The page keeps the same
    list in web/ui/shell/bridgeContract.ts; a name changed here changes there too. */
namespace bridge
{
namespace event
{
/** The page's one event towards the native side; its payload carries a message type. */
inline constexpr const char* toNative = "hyToNative";
/** The capture state, ten times a second. */
inline constexpr const char* fromNative = "hyFromNative";
/** What a reopened window gives back to the page. */
inline constexpr const char* restore = "hyRestore";
/** A file drag over the editor's window: {over}. */
inline constexpr const char* fileDrag = "hyFileDrag";
/** Files dropped on the editor's window: {files: [{name, path, type}]}. */
inline constexpr const char* fileDrop = "hyFileDrop";
} // namespace event

/** The "type" of a message the page sends as event::toNative. */
namespace message
{
inline constexpr const char* ready = "ready";
inline constexpr const char* uiState = "uiState";
inline constexpr const char* sourceAudio = "sourceAudio";
inline constexpr const char* exportState = "exportState";
inline constexpr const char* dragExport = "dragExport";
inline constexpr const char* saveExport = "saveExport";
inline constexpr const char* downloadExport = "downloadExport";
inline constexpr const char* openExternal = "openExternal";
inline constexpr const char* startCapture = "startCapture";
inline constexpr const char* stopCapture = "stopCapture";
} // namespace message

/** Paths below the provider root, without their leading "/". */
namespace resource
{
inline constexpr const char* page = "plugin.html";
/** The page's script, style sheet, pictures and loops: where its build puts them
    (web/vite.config.ts) and where it looks for them (web/ui/starters/assetUrl.ts). */
inline constexpr const char* assetFolder = "assets/";
inline constexpr const char* capture = "capture.wav";
inline constexpr const char* restore = "restore.wav";
/** Files of the last drop, each under a path of its own. */
inline constexpr const char* droppedFolder = "dropped/";
/** Requests forwarded to the catalogue server, the rest of the path being the server's. */
inline constexpr const char* catalogueFolder = "orrestapi/";
inline constexpr const char* catalogueReleases = "orrestapi/releases";
/** The last segment of a loop's preview audio below catalogueFolder. */
inline constexpr const char* previewAudio = "preview-audio";
/** {"apiRoot"}: the catalogue server the proxy uses. */
inline constexpr const char* catalogueRoot = "orrestapi-root.json";
} // namespace resource
} // namespace bridge
