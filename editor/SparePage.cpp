#include "editor/SparePage.h"
#include "editor/HalyardEditor.h"
#include "platform/webview/EarlyHelper.h"

namespace
{
constexpr int pluginDelayMs = 1000;
}

SparePage::SparePage() : SparePage (&HalyardEditor::startPageEarly, pluginDelayMs) {}

SparePage::SparePage (Start s, int delay) : start (std::move (s)), delayMs (delay) {}

SparePage::~SparePage()
{
    stopTimer();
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

    // The one taken lets go first: only one waits at a time.
    waiting.reset();
    waiting = start();
}
