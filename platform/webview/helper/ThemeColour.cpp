/*
 * Keeps the page's theme colour as text in one file in the profile folder. Both functions refuse
 * an empty folder and any colour that is not fully opaque. save reads the file back through load
 * first, so it only writes a colour that differs from the kept one.
 */
#include "platform/webview/helper/ThemeColour.h"

namespace webview::helper::themeColour
{

static std::string fileIn (const std::string& dataFolder)
{
    return dataFolder + "/theme-colour";
}

std::optional<GdkRGBA> load (const std::string& dataFolder)
{
    gchar* text = nullptr;

    if (dataFolder.empty() || ! g_file_get_contents (fileIn (dataFolder).c_str(), &text, nullptr, nullptr))
        return std::nullopt;

    GdkRGBA colour {};
    // g_strstrip trims the trailing newline or spaces of the file in place, so gdk_rgba_parse sees
    // only the colour.
    const auto parsed = gdk_rgba_parse (&colour, g_strstrip (text));
    g_free (text);

    if (! parsed || colour.alpha < 1.0)
        return std::nullopt;

    return colour;
}

void save (const std::string& dataFolder, const GdkRGBA& colour)
{
    if (dataFolder.empty() || colour.alpha < 1.0)
        return;

    // When the page reports the same colour again, this skips both the folder creation and the
    // rewrite.
    if (const auto kept = load (dataFolder); kept.has_value() && gdk_rgba_equal (&*kept, &colour))
        return;

    // Written whole through a temporary file: a view starting meanwhile reads the old colour or the new.
    auto* text = gdk_rgba_to_string (&colour);
    g_mkdir_with_parents (dataFolder.c_str(), 0700);
    g_file_set_contents (fileIn (dataFolder).c_str(), text, -1, nullptr);
    g_free (text);
}

} // namespace webview::helper::themeColour
