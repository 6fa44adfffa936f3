/*
 * Tests RestartLimit, which is told each time the view ends and answers whether to start it again.
 * restartsFor replays ends as whole seconds from one start and collects the answers. The
 * askedAgain marker calls reset instead. The cases fix the rule of refusing the third end within
 * 30 seconds.
 */
#include "platform/webview/RestartLimit.h"

#include <gtest/gtest.h>

#include <vector>

using webview::RestartLimit;

namespace
{
// Never a real time, since the seconds in every case are 0 or more.
constexpr int askedAgain = -1;

/** Whether the view starts again after each end, at these seconds from the start; askedAgain resets. */
std::vector<bool> restartsFor (const std::vector<int>& seconds)
{
    RestartLimit limit;
    const auto start = RestartLimit::Clock::now();
    std::vector<bool> restarts;

    for (const auto at : seconds)
    {
        if (at == askedAgain)
            limit.reset();
        else
            restarts.push_back (limit.mayRestart (start + std::chrono::seconds (at)));
    }

    return restarts;
}
} // namespace

TEST (RestartLimit, GivesUpOnTheThirdEndWithinThirtySecondsUntilAskedAgain)
{
    struct Case
    {
        const char* what;
        std::vector<int> seconds;
        std::vector<bool> expected;
    };

    // Worked examples. With 0, 1, 30 the third end comes exactly 30 s after the first and
    // restarts, so only a span under 30 s gives up. With 0, 25, 40, 50, the end at 40 spans 40 s
    // from 0 and restarts. The end at 50 spans 25 s from 25 and gives up.
    const std::vector<Case> cases {
        { "two ends at once start it again both times", { 0, 0 }, { true, true } },
        { "the third within 30 s gives up", { 0, 1, 29 }, { true, true, false } },
        { "the third 30 s after the first does not", { 0, 1, 30 }, { true, true, true } },
        { "ends spread out never give up", { 0, 20, 40, 60, 80 }, { true, true, true, true, true } },
        { "only the last three count", { 0, 25, 40, 50 }, { true, true, true, false } },
        { "asking again forgets the earlier ends", { 0, 1, 2, askedAgain, 3, 4, 5 }, { true, true, false, true, true, false } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (restartsFor (c.seconds), c.expected) << c.what;
}
