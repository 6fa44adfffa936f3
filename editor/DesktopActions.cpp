#include "editor/DesktopActions.h"

namespace
{
DesktopActions frameworkActions()
{
    return {
        [] (const juce::String& title, const juce::File& proposed, const juce::String& pattern, int flags,
            DesktopActions::SaveDialogResult onResult)
        {
            auto chooser = std::make_unique<juce::FileChooser> (title, proposed, pattern);
            chooser->launchAsync (flags, [onResult = std::move (onResult)] (const juce::FileChooser& c)
                                  { onResult (c.getResult()); });
            return chooser;
        },
        [] (const juce::URL& url) { url.launchInDefaultBrowser(); },
        [] (const juce::StringArray& files, juce::Component* source, std::function<void()> onFinished)
        { return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, source, std::move (onFinished)); }
    };
}

DesktopActions& actionsInForce()
{
    static DesktopActions actions = frameworkActions();
    return actions;
}
} // namespace

const DesktopActions& DesktopActions::current()
{
    return actionsInForce();
}

DesktopActions::ScopedOverride::ScopedOverride (DesktopActions replacement)
    : previous (std::exchange (actionsInForce(), std::move (replacement)))
{
}

DesktopActions::ScopedOverride::~ScopedOverride()
{
    actionsInForce() = std::move (previous);
}
