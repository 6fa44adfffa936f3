#include "editor/SparePage.h"
#include "platform/webview/EarlyHelper.h"
#include "tests/support/MessagePump.h"
#include "tests/webview/RecordingHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

using quorlin::test::exists;
using quorlin::test::pumpUntil;
using quorlin::test::RecordingHelper;
using webview::EarlyHelper;

namespace
{
RecordingHelper* helper = nullptr;
int starts = 0;

std::unique_ptr<EarlyHelper> startRecordingHelper()
{
    ++starts;
    return std::make_unique<EarlyHelper> (helper->program, quorlin::test::helperArguments, quorlin::test::helperPage);
}

std::unique_ptr<webview::HelperProcess> takeIt()
{
    return EarlyHelper::take (helper->program, quorlin::test::helperArguments, quorlin::test::helperPage).process;
}

/** What each instance holds, as the processor does; the page waits 200 ms after asked. */
struct Spare : SparePage
{
    Spare() : SparePage (&startRecordingHelper, 200) {}
};

using Instance = juce::SharedResourcePointer<Spare>;

/** Asked after another one, with a longer delay: when it starts, the other's time is past. */
bool laterStarted = false;

struct Later : SparePage
{
    Later() : SparePage ([]
                         {
                             laterStarted = true;
                             return nullptr; },
                         400)
    {
    }
};

struct SparePageTest : testing::Test
{
    SparePageTest()
    {
        helper = &recording;
        starts = 0;
        laterStarted = false;
    }

    ~SparePageTest() override { helper = nullptr; }

    juce::ScopedJuceInitialiser_GUI gui;
    RecordingHelper recording;
};
} // namespace

TEST_F (SparePageTest, OneWaitsForEveryInstanceGoesToAnyWindowAndEndsWithTheLastInstance)
{
    auto first = std::make_unique<Instance>();
    (*first)->prepare();
    auto second = std::make_unique<Instance>();
    (*second)->prepare();

    ASSERT_TRUE (pumpUntil ([&]
                            { return recording.lastPid() > 0; }));
    const auto waited = recording.lastPid();

    // The instance that asked first ends; the page waits on for the other's window.
    first.reset();
    auto taken = takeIt();
    ASSERT_NE (taken, nullptr);
    EXPECT_EQ (taken->getPid(), waited);

    // Its page painted: the next window's page starts.
    (*second)->prepare();
    ASSERT_TRUE (pumpUntil ([&]
                            { return recording.lastPid() > 0 && recording.lastPid() != waited; }));
    const auto next = recording.lastPid();
    EXPECT_EQ (starts, 2);

    taken.reset();
    second.reset();
    EXPECT_FALSE (exists (next)) << "the page outlived the last instance";
    EXPECT_EQ (takeIt(), nullptr);
}

TEST_F (SparePageTest, NoneStartsForInstancesThatEndedOrWhileAWindowIsOpening)
{
    {
        Instance scanned;
        scanned->prepare();
    }

    Instance opening;
    opening->prepare();
    opening->postpone();

    juce::SharedResourcePointer<Later> later;
    later->prepare();
    ASSERT_TRUE (pumpUntil ([]
                            { return laterStarted; }));
    EXPECT_EQ (starts, 0);

    // The window's page has painted.
    opening->prepare();
    ASSERT_TRUE (pumpUntil ([&]
                            { return recording.lastPid() > 0; }));
    EXPECT_EQ (starts, 1);
}
