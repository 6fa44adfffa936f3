#pragma once

#include <juce_core/juce_core.h>

/** The desktop's per-user places, as the XDG base and user folder conventions name them. */
namespace userFolders
{
/** $XDG_DATA_HOME, or ~/.local/share. */
juce::File dataHome();

/** $XDG_CACHE_HOME, or ~/.cache. */
juce::File cacheHome();

/** The folder the user-dirs file names for a key such as "DOWNLOAD", else ~/<fallbackName>;
        it may not exist. */
juce::File userDirectory (const juce::String& key, const juce::String& fallbackName);

/** The Desktop folder when there is one, else the home folder. */
juce::File desktopOrHome();

/** Creates the folder readable only by this user, or accepts it when it already is one;
        the empty file when it is a link, someone else's, or cannot be made private. */
juce::File privateFolder (const juce::File& folder);
} // namespace userFolders
