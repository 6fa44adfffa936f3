#pragma once

#include "platform/x11/WindowSizeHints.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Gives the window manager the editor's size limits while the editor sits in the standalone
    app's window: that window reports none of its own, so the window manager would let it take
    any size and the editor would be cut off. The limits are the editor's, widened by what the
    window draws around it. Inside a plug-in host the window is the host's: nothing is done. */
class StandaloneWindowLimits : private juce::ComponentListener
{
public:
    explicit StandaloneWindowLimits (juce::AudioProcessorEditor& editor);
    ~StandaloneWindowLimits() override;

    /** Follows the editor's window once the editor is inside one; true when it has just
        been put into a standalone window. */
    bool attach();

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override { update(); }
    void componentVisibilityChanged (juce::Component&) override { update(); }
    void update();
    void detach();

    juce::AudioProcessorEditor& editor;
    juce::Component::SafePointer<juce::ResizableWindow> window;
    std::unique_ptr<WindowSizeHints> hints;
    void* hintedPeer = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneWindowLimits)
};
