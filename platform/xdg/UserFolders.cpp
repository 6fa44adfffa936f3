#include "platform/xdg/UserFolders.h"

#include <cerrno>
#include <optional>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace userFolders
{
namespace
{
juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// The base folder variables count only when they hold an absolute path.
juce::File baseFolder (const char* variable, const char* fallback)
{
    if (const auto* value = std::getenv (variable); value != nullptr && value[0] == '/')
        return juce::File (juce::CharPointer_UTF8 (value));

    return home().getChildFile (fallback);
}

// The file holds shell assignments, but only two forms are allowed in it: "$HOME/…" and an
// absolute path. It is read, never run; the last assignment of a key wins, as with the shell.
std::optional<juce::File> namedInUserDirs (const juce::String& key)
{
    juce::StringArray lines;
    baseFolder ("XDG_CONFIG_HOME", ".config").getChildFile ("user-dirs.dirs").readLines (lines);

    const auto prefix = "XDG_" + key + "_DIR=";
    std::optional<juce::File> found;

    for (const auto& raw : lines)
    {
        const auto line = raw.trim();

        if (! line.startsWith (prefix))
            continue;

        const auto value = line.fromFirstOccurrenceOf (prefix, false, false);

        if (! value.startsWithChar ('"') || ! value.endsWithChar ('"') || value.length() < 2)
            continue;

        const auto path = value.substring (1, value.length() - 1);

        if (path == "$HOME" || path == "$HOME/")
            found = home();
        else if (path.startsWith ("$HOME/"))
            found = home().getChildFile (path.substring (6));
        else if (path.startsWithChar ('/'))
            found = juce::File (path);
    }

    return found;
}
} // namespace

juce::File dataHome()
{
    return baseFolder ("XDG_DATA_HOME", ".local/share");
}

juce::File cacheHome()
{
    return baseFolder ("XDG_CACHE_HOME", ".cache");
}

juce::File userDirectory (const juce::String& key, const juce::String& fallbackName)
{
    return namedInUserDirs (key).value_or (home().getChildFile (fallbackName));
}

juce::File desktopOrHome()
{
    const auto desktop = userDirectory ("DESKTOP", "Desktop");
    return desktop.isDirectory() ? desktop : home();
}

juce::File privateFolder (const juce::File& folder)
{
    folder.getParentDirectory().createDirectory();
    const auto* path = folder.getFullPathName().toRawUTF8();

    if (::mkdir (path, 0700) != 0 && errno != EEXIST)
        return {};

    // lstat: a link planted in the folder's place is refused, never followed.
    struct stat info
    {
    };

    if (::lstat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
        return {};

    if ((info.st_mode & 0077) != 0 && ::chmod (path, 0700) != 0)
        return {};

    return folder;
}
} // namespace userFolders
