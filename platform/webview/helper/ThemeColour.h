#pragma once

#include <gdk/gdk.h>

#include <optional>
#include <string>

/** The page's theme colour (its "theme-color" meta) as the page last set it, kept in the
    profile folder so that the next view draws its first frame in it, before the page is there. */
namespace webview::helper::themeColour
{
/** The kept colour; none without a profile folder or a readable, opaque colour in it. */
std::optional<GdkRGBA> load (const std::string& dataFolder);

/** Keeps an opaque colour; does nothing without a profile folder. */
void save (const std::string& dataFolder, const GdkRGBA& colour);
} // namespace webview::helper::themeColour
