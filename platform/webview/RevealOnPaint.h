#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace webview
{

/** Keeps a new top-level window off the screen until the page of a web view inside it has
    painted its first content, or until the cap runs out: the window never opens on an empty
    frame, and a slow page never keeps it away for long. Web views in a held window load
    their page as if the window were showing. Message thread only. */
class RevealOnPaint : private juce::Timer
{
public:
    /** The window must be on the desktop and not yet visible. */
    RevealOnPaint (juce::Component& window, int capMs);
    ~RevealOnPaint() override;

    RevealOnPaint (const RevealOnPaint&) = delete;
    RevealOnPaint& operator= (const RevealOnPaint&) = delete;

    /** True when the component would show but for its window being held back. */
    static bool holds (const juce::Component&);

    /** Shows the held window this component is in, if it is in one. */
    static void pagePainted (const juce::Component&);

private:
    static RevealOnPaint* holding (const juce::Component&);

    void timerCallback() override;
    void letGo();
    void reveal();

    juce::Component::SafePointer<juce::Component> window;
};

} // namespace webview
