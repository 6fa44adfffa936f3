#pragma once

#include <string>

namespace webview::helper
{

/** What the watch script posts to its handler. */
namespace watchMessage
{
/** The page has painted its first content (text, an image or a canvas). */
inline constexpr const char* painted = "painted";
/** Followed by the colour: the page's theme-color meta now holds it. */
inline constexpr const char* themeColourPrefix = "theme-colour ";
} // namespace watchMessage

/** The script injected at document start into the provider's top frame that tells the helper
    what the window around the page needs: when the page has painted its first content, so
    that a window held back for it can show, and its theme colour whenever that changes, for
    the first frame of the next view. */
std::string watchScript (const std::string& handlerName);

} // namespace webview::helper
