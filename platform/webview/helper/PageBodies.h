#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace webview::helper
{

/** The address below the root that a body request from the page's process asks for, or
    none when the message is no body request or its address is not a plain relative one. */
std::optional<std::string> bodyRequestAddress (WebKitUserMessage*);

/** Answers a body request with the body in a sealed memory file, one copy and one message
    however large it is; with no body when the file cannot be made, so the page fetches. */
void replyWithBody (WebKitUserMessage*, const std::string& body);

/** Answers a body request with none: the page fetches the address instead. */
void replyWithoutBody (WebKitUserMessage*);

} // namespace webview::helper
