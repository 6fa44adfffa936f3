#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace webview
{
class EarlyHelper;
}

/** The page of the next plug-in window of this host process, kept loading before that
    window opens, so that it shows as soon as the standalone's does. Every plug-in processor
    holds the one SparePage (juce::SharedResourcePointer), and what waits ends with the last
    of them. It starts a while after it is asked to, and only while none waits: a host's
    plug-in scan makes and ends processors faster than that, and a window that is opening
    has the machine to itself. Whichever window opens next takes it. Meanwhile the page is
    given only its own files, the same for every window, and renders nothing until it shows;
    it asks for nothing of a processor until a window answers it. Message thread only.

    A helper ends with the thread that started it, and a plug-in's message thread may be one
    of the framework's that ends as a window opens (it moves to the host's thread then), so
    the helpers start on a thread of this object's, which outlives every window. */
class SparePage : private juce::Timer
{
public:
    using Start = std::function<std::unique_ptr<webview::EarlyHelper>()>;

    /** The plug-in window's page. */
    SparePage();
    SparePage (Start, int delayMs);
    ~SparePage() override;

    /** Starts one once the delay has passed since the last time this was asked, unless one
        waits then. */
    void prepare();

    /** A window's page is loading: nothing starts until prepare() is asked again. */
    void postpone();

private:
    class Starter;

    void timerCallback() override;

    const Start start;
    const int delayMs;
    std::unique_ptr<Starter> starter;
    std::unique_ptr<webview::EarlyHelper> waiting;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SparePage)
};
