// Feeds any text to the bridge dispatcher as the payload of a page message. Whatever it does,
// the files it writes must stay in the Downloads and drag folders, and only https addresses
// may reach the browser.
#include "EditorFuzzSupport.h"

using quorlin::fuzz::require;

namespace
{
/** Every path under the scratch home but those inside the Downloads and drag folders. */
juce::StringArray pathsElsewhere (const quorlin::fuzz::EditorFuzzRig& editor)
{
    juce::StringArray paths;

    for (const auto& f : editor.home.root.findChildFiles (juce::File::findFilesAndDirectories, true))
        if (! f.isAChildOf (editor.home.downloads()) && ! f.isAChildOf (editor.home.dragFolder()))
            paths.add (f.getFullPathName());

    paths.sort (false);
    return paths;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto& editor = *new quorlin::fuzz::EditorFuzzRig();

    const auto payload = quorlin::fuzz::textOf (data, size);

    if (! payload.has_value())
        return -1;

    const auto before = pathsElsewhere (editor);
    editor.rig.send (*payload);
    editor.rig.tick();
    const auto after = pathsElsewhere (editor);

    // Writing into the drag folder creates it and the temporary folder above it.
    const auto drag = editor.home.dragFolder();

    for (const auto& path : after)
    {
        if (before.contains (path) || path == drag.getFullPathName() || path == drag.getParentDirectory().getFullPathName())
            continue;

        std::cerr << "written: " << path << std::endl;
        require (false, "a file was written outside the Downloads and drag folders");
    }

    for (const auto& url : editor.desktop.openedUrls)
        require (url.startsWith ("https://"), "an address other than https reached the browser");

    editor.reset();
    return 0;
}
