#include "editor/SparePage.h"
#include "editor/HalyardEditor.h"
#include "platform/webview/EarlyHelper.h"

namespace
{
constexpr int pluginDelayMs = 1000;
}

/** Runs one start at a time on its own thread while the message thread waits for it. */
class SparePage::Starter : private juce::Thread
{
public:
    Starter() : Thread ("Quorlin spare page") { running = startThread(); }

    ~Starter() override
    {
        signalThreadShouldExit();
        wake.signal();
        stopThread (-1);
    }

    std::unique_ptr<webview::EarlyHelper> startWith (const Start& s)
    {
        if (! running)
            return s();

        job = &s;
        wake.signal();
        done.wait();
        return std::move (result);
    }

private:
    void run() override
    {
        for (;;)
        {
            wake.wait();

            if (threadShouldExit())
                return;

            result = (*job)();
            done.signal();
        }
    }

    bool running = false;
    juce::WaitableEvent wake, done;
    const Start* job = nullptr;
    std::unique_ptr<webview::EarlyHelper> result;
};

SparePage::SparePage() : SparePage (&HalyardEditor::startPageEarly, pluginDelayMs) {}

SparePage::SparePage (Start s, int delay) : start (std::move (s)), delayMs (delay) {}

SparePage::~SparePage()
{
    stopTimer();
    // The one waiting ends before the thread that started it.
    waiting.reset();
}

void SparePage::prepare()
{
    startTimer (delayMs);
}

void SparePage::postpone()
{
    stopTimer();
}

void SparePage::timerCallback()
{
    stopTimer();

    if (waiting != nullptr && waiting->isWaiting())
        return;

    // Made only now, so that a plug-in scan's instances start no thread.
    if (starter == nullptr)
        starter = std::make_unique<Starter>();

    // The one taken lets go first: only one waits at a time.
    waiting.reset();
    waiting = starter->startWith (start);
}
