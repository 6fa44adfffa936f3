/*
 * Checks which bus layouts the processor accepts by feeding a table of input and output
 * channel-set pairs to both the layout query and the layout setter. It then checks the buses a new
 * processor starts with. Each table row carries a readable name that gtest uses to name the test
 * instance and to print failures.
 */
#include "ProcessorTestSupport.h"

using namespace quorlin::test;
using Set = juce::AudioChannelSet;

struct LayoutCase
{
    const char* name;
    Set input, output;
    bool accepted;

    // Lets gtest print a failing case by its name instead of as raw bytes.
    friend void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class BusLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P (BusLayout, AcceptsOnlyMonoOrStereoWithInputEqualToOutput)
{
    const auto& c = GetParam();
    HalyardProcessor p;
    EXPECT_EQ (p.isBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted);
    // The setter must give the same verdict as the query, so a host that sets a layout without
    // querying first gets the same answer.
    EXPECT_EQ (p.setBusesLayout (layoutOf (c.input, c.output)), c.accepted);
}

// Only matching mono or matching stereo passes. DiscretePair has two channels on each side and is
// still rejected, so the check compares the channel set itself, not just the channel count.
INSTANTIATE_TEST_SUITE_P (Layouts, BusLayout, testing::Values (LayoutCase { "MonoMono", Set::mono(), Set::mono(), true }, LayoutCase { "StereoStereo", Set::stereo(), Set::stereo(), true }, LayoutCase { "MonoStereo", Set::mono(), Set::stereo(), false }, LayoutCase { "StereoMono", Set::stereo(), Set::mono(), false }, LayoutCase { "BothDisabled", Set::disabled(), Set::disabled(), false }, LayoutCase { "InputDisabled", Set::disabled(), Set::stereo(), false }, LayoutCase { "OutputDisabled", Set::stereo(), Set::disabled(), false }, LayoutCase { "DiscretePair", Set::discreteChannels (2), Set::discreteChannels (2), false }, LayoutCase { "Lcr", Set::createLCR(), Set::createLCR(), false }, LayoutCase { "FivePointOne", Set::create5point1(), Set::create5point1(), false }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

// Both buses start as enabled stereo, so a processor that is never asked about layouts runs two
// channels in and two out.
TEST (Buses, DefaultToStereoInputAndOutputNamedAfterTheirRole)
{
    HalyardProcessor p;
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_TRUE (p.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (p.getBus (false, 0)->isEnabledByDefault());
}
