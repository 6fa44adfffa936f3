#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The places where the editor hands control to the desktop: the save dialog, the default
    browser and the operating system's file drag. Tests swap them so that nothing opens. */
struct DesktopActions
{
    /** Receives the chosen file, or the empty file when the user cancelled. */
    using SaveDialogResult = std::function<void (const juce::File& chosen)>;

    /** Builds the chooser, launches it without waiting and hands it back to its keeper;
        destroying the chooser takes its pending result with it. */
    std::function<std::unique_ptr<juce::FileChooser> (const juce::String& title, const juce::File& proposed,
                                                      const juce::String& pattern, int flags, SaveDialogResult)>
        openSaveDialog;

    std::function<void (const juce::String& address)> openInBrowser;

    /** False when no drag could start; onFinished is then never called. */
    std::function<bool (const juce::StringArray& files, juce::Component* source, std::function<void()> onFinished)> startFileDrag;

    /** Ends a file drag from source whose target took the drop but never said it was done;
        its onFinished may still be called afterwards. */
    std::function<void (juce::Component* source)> abandonFileDrag;

    /** The actions in force: the framework's own unless a ScopedOverride is alive. */
    static const DesktopActions& current();

    class ScopedOverride;
};

/** Puts other actions in force for its lifetime. */
class DesktopActions::ScopedOverride
{
public:
    explicit ScopedOverride (DesktopActions replacement);
    ~ScopedOverride();

private:
    DesktopActions previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
};
