/*
 * Tests RepeatFilter, which holds back an event whose id and payload match the last event sent
 * within a second. sentFor replays steps at times offset from a single start, so no real waiting
 * happens. For each step it asks isRepeat, and for an event that goes it reports it with sent, as
 * a caller would. A step with a null id calls forget instead. The cases show that comparison is
 * against the last event sent of any id.
 */
#include "platform/webview/RepeatFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using webview::RepeatFilter;

namespace
{
using namespace std::chrono_literals;

/** One step: an event offered at a time (ms from the start), or the page losing what it heard. */
struct Step
{
    // A null id marks a forget step; its json and time are not used.
    const char* eventId = nullptr; // null: forget
    std::string json;
    int atMs = 0;
};

Step forget (int atMs) { return { nullptr, {}, atMs }; }

/** What the page is sent, as "id json" per event, in order. */
std::vector<std::string> sentFor (const std::vector<Step>& steps)
{
    RepeatFilter filter;
    const auto start = RepeatFilter::Clock::now();
    std::vector<std::string> sent;

    for (const auto& step : steps)
    {
        const auto now = start + std::chrono::milliseconds (step.atMs);

        if (step.eventId == nullptr)
            filter.forget();
        else if (! filter.isRepeat (step.eventId, step.json, now))
        {
            // The same time is passed to sent as to isRepeat, so the next one-second window starts
            // at this step.
            filter.sent (step.eventId, step.json, now);
            sent.push_back (std::string (step.eventId) + " " + step.json);
        }
    }

    return sent;
}
} // namespace

TEST (RepeatFilter, HoldsBackOnlyAnUnchangedEventTheCurrentPageHeardLessThanASecondAgo)
{
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };

    const std::string idle = R"({"capturing":false,"seconds":0.0})";
    const std::string running = R"({"capturing":true,"seconds":0.1})";

    // In the third case, 999 ms is held and 1000 ms goes. 1100 is then measured from 1000 and
    // held, and 2000 goes. The fourth and fifth cases send state again at 200 ms because another
    // event went in between.
    const std::vector<Case> cases {
        { "the first goes, its repeats do not",
          { { "state", idle, 0 }, { "state", idle, 100 }, { "state", idle, 900 } },
          { "state " + idle } },
        { "a change goes at once, and so does going back",
          { { "state", idle, 0 }, { "state", running, 100 }, { "state", idle, 200 }, { "state", idle, 300 } },
          { "state " + idle, "state " + running, "state " + idle } },
        { "an unchanged one goes again a second after the last that went",
          { { "state", idle, 0 }, { "state", idle, 999 }, { "state", idle, 1000 }, { "state", idle, 1100 }, { "state", idle, 2000 } },
          { "state " + idle, "state " + idle, "state " + idle } },
        { "the same payload under another id is another event",
          { { "state", "{}", 0 }, { "drag", "{}", 100 }, { "state", "{}", 200 } },
          { "state {}", "drag {}", "state {}" } },
        { "a repeat that follows another event keeps its place in the order",
          { { "state", idle, 0 }, { "drag", R"({"over":true})", 100 }, { "state", idle, 200 } },
          { "state " + idle, "drag {\"over\":true}", "state " + idle } },
        { "after forgetting, the same event goes again",
          { { "state", idle, 0 }, forget (50), { "state", idle, 100 }, { "state", idle, 200 } },
          { "state " + idle, "state " + idle } },
        { "forgetting with nothing sent changes nothing",
          { forget (0), { "state", idle, 0 }, { "state", idle, 100 } },
          { "state " + idle } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sentFor (c.steps), c.expected) << c.what;
}
