/*
 * Provides the framework's desktop actions, which the editor uses through current(): a FileChooser
 * save dialog, a detached xdg-open, and JUCE's external file drag. ScopedOverride swaps in other
 * actions.
 */
#include "editor/DesktopActions.h"
#include "platform/x11/DragSelection.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
// The desktop's opener gets the address as one argument, never inside a shell command line.
// setsid -f detaches it at once, so nothing is left to reap when the browser outlives us.
void openWithDesktop (const juce::String& address)
{
    // The argv pointers refer into words, so words must outlive the spawn.
    const juce::StringArray words { "setsid", "-f", "xdg-open", address };
    std::vector<char*> argv;

    for (const auto& word : words)
        argv.push_back (const_cast<char*> (word.toRawUTF8()));

    argv.push_back (nullptr);

    pid_t pid = 0;

    // A failed spawn opens nothing and reports nothing. waitpid only reaps setsid, which returns
    // at once because of -f.
    if (::posix_spawnp (&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
        ::waitpid (pid, nullptr, 0);
}

DesktopActions frameworkActions()
{
    return {
        [] (const juce::String& title, const juce::File& proposed, const juce::String& pattern, int flags,
            DesktopActions::SaveDialogResult onResult)
        {
            auto chooser = std::make_unique<juce::FileChooser> (title, proposed, pattern);
            chooser->launchAsync (flags, [onResult = std::move (onResult)] (const juce::FileChooser& c)
                                  { onResult (c.getResult()); });
            // The caller keeps the chooser; the result arrives only while it lives.
            return chooser;
        },
        openWithDesktop,
        [] (const juce::StringArray& files, juce::Component* source, std::function<void()> onFinished)
        { return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, source, std::move (onFinished)); },
        [] (juce::Component* source)
        {
            // A source without a peer has no native window, so there is nothing to release.
            if (auto* peer = source->getPeer())
                releaseDragSelection (static_cast<unsigned long> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle())));
        }
    };
}

DesktopActions& actionsInForce()
{
    // Built on first use and then replaced in place by overrides.
    static DesktopActions actions = frameworkActions();
    return actions;
}
} // namespace

const DesktopActions& DesktopActions::current()
{
    return actionsInForce();
}

// Each override restores what was in force before it, so nested overrides must end in reverse
// order.
DesktopActions::ScopedOverride::ScopedOverride (DesktopActions replacement)
    : previous (std::exchange (actionsInForce(), std::move (replacement)))
{
}

DesktopActions::ScopedOverride::~ScopedOverride()
{
    actionsInForce() = std::move (previous);
}
