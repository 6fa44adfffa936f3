/*
 * Drives an editor rig's processor with made-up audio and checks the capture state events the
 * editor sends: the order of members, peaks present only while capturing, the reduction of peak
 * entries to at most 160 bins, and how the capture id counts finished captures. captureRamp feeds
 * blocks of 1024 frames whose level rises by one step per block, so each peak entry can be told
 * apart by its value. The rig's tick, send and openEditor decide when state goes out, and
 * captureIdOf reads the latest event.
 */
#include "EditorTestSupport.h"

#include <cmath>

using namespace quorlin::test;

namespace
{
/** Captures `frames` frames whose peak entry k holds (k + 1) / 4096, so that a bin's value
    names the last entry it covers. */
void captureRamp (HalyardProcessor& p, size_t frames)
{
    // The left channel holds the level and the right holds its negative.
    juce::AudioBuffer<float> block (2, 1024);

    for (size_t done = 0, k = 0; done < frames; done += 1024, ++k)
    {
        // The last block may be shorter; for example, 24000 frames make 23 full blocks and one
        // block of 448.
        const auto n = (int) std::min<size_t> (1024, frames - done);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), (c == 0 ? 1.0f : -1.0f) * (float) (k + 1) / 4096.0f, n);

        // Points at the first n frames of each channel without copying them, so the processor sees
        // exactly n frames.
        juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), 2, n);
        process (p, part);
    }
}

int captureIdOf (const EditorRig& rig)
{
    return (int) rig.lastCaptureState()["captureId"];
}

TEST (CaptureStateEvent, MembersInOrderWithPeaksOnlyWhileCapturing)
{
    EditorRig rig;
    FakePlayHead playHead;
    juce::AudioPlayHead::PositionInfo position;
    position.setBpm (123.5);
    playHead.position = position;
    rig.processor().setPlayHead (&playHead);

    rig.tick();
    auto state = rig.lastCaptureState();
    // The tempo reads zero here even though the play head reports 123.5; it shows only after
    // blocks have been processed, as checked further down.
    EXPECT_EQ (memberNames (state), juce::StringArray ({ "capturing", "seconds", "hostBpm", "captureId" }));
    EXPECT_FALSE ((bool) state["capturing"]);
    EXPECT_EQ ((double) state["seconds"], 0.0);
    EXPECT_EQ ((double) state["hostBpm"], 0.0);

    rig.processor().startCapture();
    rig.tick();
    state = rig.lastCaptureState();
    EXPECT_EQ (memberNames (state), juce::StringArray ({ "capturing", "seconds", "hostBpm", "captureId", "peaks" }));
    EXPECT_TRUE ((bool) state["capturing"]);
    EXPECT_EQ ((double) state["seconds"], 0.0);
    ASSERT_EQ (state["peaks"].size(), 1) << "no audio yet: one empty entry";
    EXPECT_EQ ((double) state["peaks"][0], 0.0);

    captureRamp (rig.processor(), 24000);
    rig.tick();
    state = rig.lastCaptureState();
    // 24000 frames read as 0.5 seconds, so the rig's default rate is 48000. They fill 24 peak
    // entries: 23 full blocks and one partial block.
    EXPECT_EQ ((double) state["seconds"], 0.5);
    EXPECT_EQ ((double) state["hostBpm"], 123.5);
    EXPECT_EQ (state["peaks"].size(), 24);

    rig.processor().stopCapture();
    rig.processor().setPlayHead (nullptr);
    // Audio that arrives after stopping, with no play head, must not change the reported length or
    // tempo.
    captureRamp (rig.processor(), 1024);
    rig.tick();
    state = rig.lastCaptureState();
    EXPECT_FALSE (state.hasProperty ("peaks"));
    EXPECT_EQ ((double) state["seconds"], 0.5) << "the last capture's length stays";
    EXPECT_EQ ((double) state["hostBpm"], 123.5) << "the last reported tempo stays";
}

// One reduction case: the sample rate, the frames captured, the expected number of bins, and the
// fewest and most entries that any bin may cover.
struct BinCase
{
    double rate;
    size_t frames;
    int values;
    int narrowest, widest;
};

TEST (CaptureStateEvent, PeaksReduceToAtMost160BinsOfWholeEntries)
{
    // Entries come to frames / 1024 + 1. For example, 2,879,999 frames, one short of 60 seconds at
    // 48 kHz, give 2812 + 1 = 2813 entries; 2813 / 160 is about 17.6, so each bin covers 17 or 18.
    // At 44.1 kHz, one frame short of 60 seconds gives 2584 entries, 16 or 17 per bin.
    const BinCase cases[] {
        { 48000.0, 1, 1, 1, 1 },
        { 48000.0, 1023, 1, 1, 1 },
        { 48000.0, 160 * 1024 - 1, 160, 1, 1 },
        { 48000.0, 161 * 1024 - 1, 160, 1, 2 },
        { 48000.0, 2'879'999, 160, 17, 18 },
        { 44100.0, 2'645'999, 160, 16, 17 },
    };

    for (const auto& c : cases)
    {
        EditorRig rig (c.rate);
        rig.processor().startCapture();
        captureRamp (rig.processor(), c.frames);
        // The ready message alone must bring a capture state; no tick is run.
        rig.send (R"({"type":"ready"})");

        const auto peaks = rig.lastCaptureState()["peaks"];
        ASSERT_EQ (peaks.size(), c.values) << c.frames << " frames at " << c.rate;

        // Entry k holds (k + 1) / 4096 and the entries rise, so each value is the end of its bin.
        int previousEnd = 0;
        for (int i = 0; i < peaks.size(); ++i)
        {
            // Turns the value back into its entry number k + 1; for example, 3/4096 gives 3.
            const auto end = (int) std::lround ((double) peaks[i] * 4096.0);
            EXPECT_GE (end - previousEnd, c.narrowest) << "bin " << i << " of " << c.frames << " frames";
            EXPECT_LE (end - previousEnd, c.widest) << "bin " << i << " of " << c.frames << " frames";
            previousEnd = end;
        }
        EXPECT_EQ ((size_t) previousEnd, (c.frames >> 10) + 1) << "the bins cover every entry once";
    }

    // A whole block also shows the next, still empty entry.
    EditorRig rig;
    rig.processor().startCapture();
    captureRamp (rig.processor(), 1024);
    rig.send (R"({"type":"ready"})");
    EXPECT_EQ (rig.lastCaptureState()["peaks"], juce::var (juce::Array<juce::var> { 1.0 / 4096.0, 0.0 }));
}

TEST (CaptureStateEvent, CountsACaptureOnceOnTheTickAfterItEndsWithAudio)
{
    EditorRig rig;
    auto& p = rig.processor();

    p.startCapture();
    rig.tick();
    captureRamp (p, 4800);
    p.stopCapture();
    EXPECT_EQ (captureIdOf (rig), 0);
    // Stopping alone does not count the capture. The count rises on the next tick, which sees the
    // flag false after an earlier tick saw it true with frames captured.
    rig.tick();
    EXPECT_EQ (captureIdOf (rig), 1);
    rig.tick();
    EXPECT_EQ (captureIdOf (rig), 1);

    p.startCapture();
    rig.tick();
    p.stopCapture();
    rig.tick();
    EXPECT_EQ (captureIdOf (rig), 1) << "no frames: not counted";

    p.startCapture();
    captureRamp (p, 4800);
    p.stopCapture();
    rig.tick();
    EXPECT_EQ (captureIdOf (rig), 1) << "started and stopped between ticks: never seen running";

    p.startCapture();
    rig.tick();
    captureRamp (p, 4800);
    p.stopCapture();
    p.startCapture();
    rig.tick();
    EXPECT_EQ (captureIdOf (rig), 1) << "restarted between ticks: the flag never read false";

    // 2,880,000 frames are 60 seconds at 48 kHz, the length limit, so capturing ends by itself
    // without a call to stopCapture.
    captureRamp (p, 2'880'000);
    EXPECT_FALSE (p.capturing.load());
    rig.tick();
    EXPECT_EQ (captureIdOf (rig), 2) << "a capture that fills its 60 seconds counts too";

    // The two earlier captures do not carry over into the newly opened window.
    rig.openEditor();
    rig.tick();
    EXPECT_EQ (captureIdOf (rig), 0) << "every window counts from 0";
}

TEST (CaptureStateEvent, StopMessageBringsTheFinishedCaptureWithoutWaitingForATick)
{
    EditorRig rig;

    rig.send (R"({"type":"startCapture"})");
    rig.tick();
    captureRamp (rig.processor(), 4800);
    // The stop message sends state at once and counts the capture that the earlier tick saw
    // running.
    rig.send (R"({"type":"stopCapture"})");
    EXPECT_FALSE ((bool) rig.lastCaptureState()["capturing"]);
    EXPECT_EQ (captureIdOf (rig), 1);
    rig.tick();
    EXPECT_EQ (captureIdOf (rig), 1) << "counted once";

    rig.send (R"({"type":"startCapture"})");
    captureRamp (rig.processor(), 4800);
    rig.send (R"({"type":"stopCapture"})");
    EXPECT_EQ (captureIdOf (rig), 1) << "started and stopped between ticks: never seen running";
}
} // namespace
