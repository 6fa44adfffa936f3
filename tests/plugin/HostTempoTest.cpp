/*
 * Checks how each block reads the host tempo into hostBpm. It starts at zero, takes any tempo the
 * play head reports, and keeps the last value when the play head, its position or the tempo is
 * missing.
 */
#include "ProcessorTestSupport.h"

using namespace quorlin::test;

namespace
{
juce::AudioPlayHead::PositionInfo positionWithBpm (std::optional<double> bpm)
{
    juce::AudioPlayHead::PositionInfo info;
    // With nullopt the position carries no tempo, which models a host that reports position
    // without tempo.
    if (bpm)
        info.setBpm (*bpm);
    return info;
}
} // namespace

TEST (HostTempo, IsZeroUntilTheHostReportsOne)
{
    PreparedProcessor prepared;
    processSilence (prepared.processor, 512);
    EXPECT_EQ (prepared.processor.hostBpm.load(), 0.0);
}

struct TempoCase
{
    const char* name;
    bool hasPlayHead;
    bool hasPosition;
    std::optional<double> bpm;
    double expected;

    friend void PrintTo (const TempoCase& c, std::ostream* os) { *os << c.name; }
};

class HostTempo : public testing::TestWithParam<TempoCase>
{
};

TEST_P (HostTempo, IsReadOnEveryBlockAndKeptWhenMissing)
{
    const auto& c = GetParam();
    PreparedProcessor prepared;
    auto& p = prepared.processor;

    FakePlayHead playHead;
    playHead.position = positionWithBpm (97.0);
    p.setPlayHead (&playHead);
    // The first block establishes 97, so each case can show whether that value is replaced or
    // kept.
    processSilence (p, 64);
    ASSERT_EQ (p.hostBpm.load(), 97.0);

    if (c.hasPosition)
        playHead.position = positionWithBpm (c.bpm);
    else
        playHead.position = {};

    // Detaching the play head is one of the missing cases; the processor must cope with a null
    // play head.
    p.setPlayHead (c.hasPlayHead ? &playHead : nullptr);
    processSilence (p, 64);

    EXPECT_EQ (p.hostBpm.load(), c.expected);
}

// OutOfRangeKept shows a negative tempo is taken exactly as reported, with no range check.
INSTANTIATE_TEST_SUITE_P (PlayHeads, HostTempo, testing::Values (TempoCase { "NoPlayHead", false, false, std::nullopt, 97.0 }, TempoCase { "NoPosition", true, false, std::nullopt, 97.0 }, TempoCase { "PositionNoTempo", true, true, std::nullopt, 97.0 }, TempoCase { "NewTempo", true, true, 128.5, 128.5 }, TempoCase { "OutOfRangeKept", true, true, -3.0, -3.0 }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
