#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string>

namespace webview::pagebodies
{

/** Gives the top frame of every page below root the body function (PageBodiesMessage.h):
    a large body then reaches the page from one memory file instead of in WebKit's
    small pieces. */
void offerToPages (WebKitWebExtension*, const std::string& root);

} // namespace webview::pagebodies
