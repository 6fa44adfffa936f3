/*
 * Tests CoveredPlugs, a set of plug resource ids with a fixed capacity that counts each add
 * separately. An id stays contained until it has been removed as many times as it was added.
 * Removing an id never added leaves the others alone, id 0 is never contained, and add returns
 * false once the set is full until a remove frees a slot.
 */
#include "platform/webview/CoveredPlugs.h"

#include <gtest/gtest.h>

#include <vector>

using webview::CoveredPlugs;

namespace
{
/** Plug ids added (positive) and removed (negative), in turn. */
void apply (CoveredPlugs& plugs, const std::vector<long>& steps)
{
    // The sign of each step picks add or remove, so no step can name id 0.
    for (const auto step : steps)
    {
        if (step > 0)
            plugs.add ((unsigned long) step);
        else
            plugs.remove ((unsigned long) -step);
    }
}
} // namespace

TEST (CoveredPlugs, CoversEachPlugUntilEveryComponentOfItHasGone)
{
    struct Case
    {
        const char* what;
        std::vector<long> steps;
        unsigned long resourceId;
        bool expected;
    };

    // Each case starts from an empty set, applies its steps, then asks about one id.
    const std::vector<Case> cases {
        { "nothing taken in", {}, 0x1400003, false },
        { "a plug taken in", { 0x1400003 }, 0x1400003, true },
        { "another window", { 0x1400003 }, 0x1400004, false },
        { "a plug let go of", { 0x1400003, -0x1400003 }, 0x1400003, false },
        { "taken in again before the first component went", { 0x1400003, 0x1400003, -0x1400003 }, 0x1400003, true },
        { "both components gone", { 0x1400003, 0x1400003, -0x1400003, -0x1400003 }, 0x1400003, false },
        { "letting go of one plug keeps another", { 0x1400003, 0x1600003, -0x1400003 }, 0x1600003, true },
        { "letting go of a plug never taken in", { 0x1400003, -0x1600003 }, 0x1400003, true },
        { "an error naming no resource", { 0x1400003 }, 0, false },
    };

    for (const auto& c : cases)
    {
        CoveredPlugs plugs;
        apply (plugs, c.steps);
        EXPECT_EQ (plugs.contains (c.resourceId), c.expected) << c.what;
    }
}

TEST (CoveredPlugs, AFullSetSaysSoAndTakesAPlugAgainOnceOneGoes)
{
    CoveredPlugs plugs;

    // Ids 1 to capacity fill every slot, each add reporting success.
    for (unsigned long id = 1; id <= CoveredPlugs::capacity; ++id)
        ASSERT_TRUE (plugs.add (id));

    const auto extra = CoveredPlugs::capacity + 1;
    EXPECT_FALSE (plugs.add (extra));
    EXPECT_FALSE (plugs.contains (extra));

    // Removing one id frees exactly one slot, which the extra id then takes.
    plugs.remove (7);
    EXPECT_TRUE (plugs.add (extra));
    EXPECT_TRUE (plugs.contains (extra));
    EXPECT_FALSE (plugs.contains (7));
}
