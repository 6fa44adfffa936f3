/*
 * Keeps a process-wide list of held windows, each removed when it is revealed or destroyed. Web
 * views find theirs through the top-level component, load as if showing while held, and the first
 * paint or the cap timer reveals it.
 */
#include "platform/webview/RevealOnPaint.h"
#include "platform/webview/WebBrowserComponent.h"

#include <algorithm>
#include <vector>

namespace webview
{

static std::vector<RevealOnPaint*>& held()
{
    static std::vector<RevealOnPaint*> all;
    return all;
}

static void tellWebViews (juce::Component& c)
{
    if (auto* view = dynamic_cast<WebBrowserComponent*> (&c))
        view->showingMayHaveChanged();

    for (auto* child : c.getChildren())
        tellWebViews (*child);
}

// Registering comes before telling the views, so their holds() check already finds this window.
RevealOnPaint::RevealOnPaint (juce::Component& w, int capMs) : window (&w)
{
    held().push_back (this);
    tellWebViews (w);
    startTimer (capMs);
}

RevealOnPaint::~RevealOnPaint()
{
    letGo();
}

RevealOnPaint* RevealOnPaint::holding (const juce::Component& c)
{
    for (auto* reveal : held())
        if (reveal->window != nullptr && reveal->window == c.getTopLevelComponent())
            return reveal;

    return nullptr;
}

bool RevealOnPaint::holds (const juce::Component& c)
{
    auto* reveal = holding (c);
    // A window that is deleted or off the desktop holds nothing.
    auto* w = reveal != nullptr ? reveal->window.getComponent() : nullptr;

    if (w == nullptr || w->getPeer() == nullptr)
        return false;

    // The walk stops below the window itself, which is still invisible while held.
    for (auto* p = &c; p != w; p = p->getParentComponent())
        if (! p->isVisible())
            return false;

    return true;
}

void RevealOnPaint::pagePainted (const juce::Component& c)
{
    if (auto* reveal = holding (c))
        reveal->reveal();
}

void RevealOnPaint::timerCallback()
{
    reveal();
}

void RevealOnPaint::letGo()
{
    stopTimer();
    auto& all = held();
    all.erase (std::remove (all.begin(), all.end(), this), all.end());
}

void RevealOnPaint::reveal()
{
    // Letting go first means a second paint or a late timer finds nothing to reveal.
    letGo();

    if (auto* w = window.getComponent())
        w->setVisible (true);
}

} // namespace webview
