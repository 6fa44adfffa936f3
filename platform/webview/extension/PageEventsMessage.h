#pragma once

// Plain C++, shared by the helper and the page's web process extension.

namespace webview::pageevents
{

/** The one message the helper sends the extension: the event id and the payload's JSON
    text as a "(ss)" tuple, sent one way with no reply. */
inline constexpr const char* messageName = "quorlin.event";

/** The folder beside the helper that holds the extension, and nothing else: the web
    process loads every module it finds there. */
inline constexpr const char* folderName = "QuorlinWebViewExtension";

} // namespace webview::pageevents
