#pragma once

#include "plugin/StateStreamReader.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/MessagePump.h"

#include <cstdlib>
#include <iostream>
#include <optional>

namespace quorlin::fuzz
{
inline void require (bool condition, const char* what)
{
    if (condition)
        return;

    std::cerr << "fuzz check failed: " << what << std::endl;
    std::abort();
}

/** The input as text, when it is UTF-8 as the web view helper hands text on. */
inline std::optional<juce::String> textOf (const std::uint8_t* data, std::size_t size)
{
    const auto* chars = reinterpret_cast<const char*> (data);

    if (size > (1u << 24) || ! isWellFormedUtf8 (chars, size))
        return std::nullopt;

    return juce::String::fromUTF8 (chars, static_cast<int> (size));
}

/** An editor on a prepared processor, its page a recording stand-in, its home and temporary
        folders a scratch folder, its desktop calls recorded, its catalogue server refusing. */
struct EditorFuzzRig
{
    test::ScopedEnvironment catalogue { "ORREST_API_ROOT", "http://127.0.0.1:9/" };
    test::ScratchHome home;
    test::RecordingDesktop desktop;
    test::EditorRig rig;
    bool downloadsMade = home.downloads().createDirectory().wasOk();

    /** Clears what one input left behind: pending messages, recorded events and calls,
            written files. */
    void reset()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        rig.events.clear();
        desktop.dialogs.clear();
        desktop.openedUrls.clear();
        desktop.drags.clear();
        desktop.dragEnds.clear();

        for (const auto& f : home.downloads().findChildFiles (juce::File::findFilesAndDirectories, false))
            f.deleteRecursively();

        home.dragFolder().deleteRecursively();
    }
};
} // namespace quorlin::fuzz
