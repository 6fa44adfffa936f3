#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace webview::helper
{

/** Has the context's web process load our extension (platform/webview/extension), which
    delivers events to pages below root. Call before the context's first view loads. */
void loadPageEventsExtension (WebKitWebContext*, const std::string& root);

/** Hands an event to the page's process one way: the extension passes the id and the
    JSON text to window.__JUCE__.backend.emitByBackend as arguments. Both must be UTF-8. */
void sendPageEvent (WebKitWebView*, const std::string& eventId, const std::string& json);

} // namespace webview::helper
