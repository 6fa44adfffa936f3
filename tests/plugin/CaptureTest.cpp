/*
 * Exercises the processor's capture path. prepareToPlay sizes one buffer per channel for sixty
 * seconds plus a table of peak magnitudes, one entry per 1024 frames. startCapture arms recording,
 * processBlock appends each block's frames and peaks while leaving the audio untouched, and
 * getCaptureCopy hands the captured frames and rate to the caller. The tests cover sizing at odd
 * rates, peaks that straddle block edges, the automatic stop when the buffer fills, restarting and
 * stopping, a prepare that discards a running capture, capture before any prepare, mono layouts
 * and blocks narrower than the capture.
 */
#include "ProcessorTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace quorlin::test;

namespace
{
// Requires the copy to succeed and to report the prepared rate. If the copy fails, the vector
// returned is the empty one passed in.
std::vector<std::vector<float>> copyOf (const HalyardProcessor& p)
{
    std::vector<std::vector<float>> channels;
    double rate = 0.0;
    EXPECT_TRUE (p.getCaptureCopy (channels, rate));
    EXPECT_EQ (rate, p.sampleRate);
    return channels;
}

// Compares raw bits instead of using ==, because the spiky input holds a NaN and NaN never equals
// itself, so == would report a change that did not happen. Assumes b has at least as many channels
// and samples as a.
bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

/** 5,000 stereo frames of quiet ramp with spikes that each land in a known peak entry. */
float spikySample (int channel, int frame)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    switch (frame)
    {
        case 1023:
            return channel == 0 ? 0.5f : 0.0f; // last frame of entry 0
        case 1024:
            return channel == 0 ? 0.25f : 0.0f; // first frame of entry 1
        case 2100:
            return channel == 0 ? 0.5f : -0.75f; // entry 2: the louder channel, by magnitude
        case 3100:
            return channel == 0 ? nan : 0.125f; // entry 3: a NaN never wins
        default:
            // The ramp steps by 0.001 and tops out at 0.006 (when frame % 7 is 6), which is below
            // every spike. So each spike decides its entry's peak, and an entry with no spike
            // peaks at 0.006.
            return (float) (frame % 7) * 1.0e-3f;
    }
}

// 5,000 frames fill entries 0 to 3 and part of entry 4 (frames 4096 to 4999), leaving entry 5 at
// zero.
constexpr int spikyFrames = 5000;
} // namespace

TEST (Processor, IsNamedHalyard)
{
    HalyardProcessor p;
    EXPECT_EQ (p.getName(), "Halyard");
}

// Frames are sixty seconds of samples, e.g. 44,100 × 60 = 2,646,000. Each peak count equals frames
// / 1024 rounded down plus two, e.g. 2,646,000 / 1024 = 2583, giving 2585.
struct CapacityCase
{
    double rate;
    size_t frames, peaks;

    friend void PrintTo (const CapacityCase& c, std::ostream* os) { *os << c.rate << " Hz"; }
};

class CaptureCapacity : public testing::TestWithParam<CapacityCase>
{
};

TEST_P (CaptureCapacity, HoldsSixtySecondsAndAPeakPer1024Frames)
{
    const auto& c = GetParam();
    PreparedProcessor prepared (c.rate);
    auto& p = prepared.processor;

    ASSERT_EQ (p.captureBuffers.size(), 2u);
    EXPECT_EQ (p.captureBuffers[0].size(), c.frames);
    EXPECT_EQ (p.captureBuffers[1].size(), c.frames);
    EXPECT_EQ (p.capturePeaks.size(), c.peaks);
    EXPECT_EQ (p.numChannels, 2);
}

// A fractional rate still gives whole frames (22,050.5 × 60 = 1,323,030). Zero, negative and NaN
// rates give no frames but still two peak entries.
INSTANTIATE_TEST_SUITE_P (Rates, CaptureCapacity, testing::Values (CapacityCase { 44100.0, 2'646'000, 2'585 }, CapacityCase { 48000.0, 2'880'000, 2'814 }, CapacityCase { 22050.5, 1'323'030, 1'294 }, CapacityCase { 100.0, 6'000, 7 }, CapacityCase { 0.0, 0, 2 }, CapacityCase { -48000.0, 0, 2 }, CapacityCase { std::numeric_limits<double>::quiet_NaN(), 0, 2 }));

class CapturePeaks : public testing::TestWithParam<int>
{
};

// Feeds the same 5,000 frames in blocks of each listed size, so spikes land at different offsets
// within a block and some blocks cross an entry boundary. Peaks and the copy must come out
// identical whatever the split.
TEST_P (CapturePeaks, LandInTheirEntryWhateverTheBlockSize)
{
    PreparedProcessor prepared;
    auto& p = prepared.processor;
    p.startCapture();

    const auto input = makeBlock (2, spikyFrames, spikySample);
    const auto blockSize = GetParam();

    for (int start = 0; start < spikyFrames; start += blockSize)
    {
        // The last block is shorter when blockSize does not divide 5,000, e.g. with 7 the last
        // block holds 2 frames.
        const auto n = std::min (blockSize, spikyFrames - start);
        auto block = makeBlock (2, n, [&] (int c, int i)
                                { return input.getSample (c, start + i); });
        // Keeps the block as it was before processing, so the bit comparison can prove the
        // processor only reads it.
        const auto before = block;
        process (p, block);
        ASSERT_TRUE (sameBits (block, before)) << "the block must pass through untouched";
    }

    // 5,000 frames is far below the 48 kHz capacity, so capture must still be running.
    EXPECT_TRUE (p.capturing.load());
    EXPECT_EQ (p.capturedSamples.load(), (size_t) spikyFrames);

    // Entry 2 takes 0.75 from channel 1's -0.75. Entry 3 ignores channel 0's NaN and takes 0.125.
    // Entry 4 holds only ramp (0.006), and entry 5 is never reached.
    const std::vector<float> expected { 0.5f, 0.25f, 0.75f, 0.125f, 0.006f, 0.0f };
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_FLOAT_EQ (p.capturePeaks[k], expected[k]) << "entry " << k;

    const auto copy = copyOf (p);
    ASSERT_EQ (copy.size(), 2u);
    for (int c = 0; c < 2; ++c)
    {
        ASSERT_EQ (copy[(size_t) c].size(), (size_t) spikyFrames);
        // Bitwise comparison again, since frame 3100 holds a NaN.
        EXPECT_EQ (std::memcmp (copy[(size_t) c].data(), input.getReadPointer (c), sizeof (float) * spikyFrames), 0);
    }
}

// 1 and 7 split the input finely, 1024 matches the entry size, 1000 and 1025 drift against it, and
// 4096 and 8192 cover several entries per block (8192 takes all 5,000 frames at once).
INSTANTIATE_TEST_SUITE_P (BlockSizes, CapturePeaks, testing::Values (1, 7, 1000, 1024, 1025, 4096, 8192));

TEST (Capture, StopsByItselfInTheBlockThatFillsTheBuffer)
{
    PreparedProcessor prepared (100.0); // 6,000 frames
    auto& p = prepared.processor;
    p.startCapture();

    int frame = 0;
    // Writes a ramp that continues across blocks, with channel 1 negated, so the last captured
    // sample shows exactly which frame was the last one kept.
    auto next = [&] (int n)
    {
        auto block = makeBlock (2, n, [&] (int c, int i)
                                { return (float) (frame + i) * (c == 0 ? 1.0f : -1.0f); });
        frame += n;
        process (p, block);
    };

    // 11 × 512 = 5,632 frames, still 368 short of 6,000.
    for (int i = 0; i < 11; ++i)
        next (512);

    EXPECT_TRUE (p.capturing.load());
    next (512); // straddles the end: 368 frames fit

    EXPECT_FALSE (p.capturing.load());
    EXPECT_EQ (p.capturedSamples.load(), 6000u);

    // A block after the automatic stop adds nothing.
    next (512);
    EXPECT_EQ (p.capturedSamples.load(), 6000u);

    const auto copy = copyOf (p);
    ASSERT_EQ (copy[0].size(), 6000u);
    EXPECT_EQ (copy[0].back(), 5999.0f);
    EXPECT_EQ (copy[1].back(), -5999.0f);
    // Entry 5 covers frames 5120 to 6143, and the loudest kept frame in it is 5999. Entry 6 is the
    // extra entry past the end of capacity.
    EXPECT_EQ (p.capturePeaks[5], 5999.0f);
    EXPECT_EQ (p.capturePeaks[6], 0.0f) << "the spare entry is never reached";
}

TEST (Capture, OfSixtySecondsAt48kHzLastsSixtySeconds)
{
    PreparedProcessor prepared (48000.0);
    auto& p = prepared.processor;
    p.startCapture();
    // 2,884,096 frames in 4096-frame blocks overshoot the 2,880,000-frame capacity, and 2,880,000
    // / 48,000 is exactly 60 seconds.
    processSilence (p, 2'880'000 + 4096, 4096);

    EXPECT_FALSE (p.capturing.load());
    EXPECT_EQ (p.getCapturedSeconds(), 60.0);
}

TEST (Capture, StartedAgainRestartsAtFrameZeroWithClearedPeaks)
{
    PreparedProcessor prepared;
    auto& p = prepared.processor;
    p.startCapture();
    // 3,000 loud frames touch entries 0, 1 and 2, so the restart has to clear entries beyond the
    // one it writes next.
    auto loud = makeBlock (2, 3000, [] (int, int)
                           { return 0.9f; });
    process (p, loud);

    p.startCapture();
    EXPECT_EQ (p.capturedSamples.load(), 0u);
    EXPECT_EQ (p.capturePeaks[1], 0.0f);

    auto quiet = makeBlock (2, 100, [] (int, int)
                            { return 0.1f; });
    process (p, quiet);

    EXPECT_EQ (p.capturedSamples.load(), 100u);
    EXPECT_FLOAT_EQ (p.capturePeaks[0], 0.1f);
    // Entry 2 held 0.9 before the restart, and 100 new frames reach only entry 0, so a zero here
    // shows the restart cleared it.
    EXPECT_EQ (p.capturePeaks[2], 0.0f);
    const auto copy = copyOf (p);
    EXPECT_EQ (copy[0], std::vector<float> (100, 0.1f));
}

TEST (Capture, StopKeepsTheCaptureReadableAndStopWhileIdleChangesNothing)
{
    PreparedProcessor prepared;
    auto& p = prepared.processor;
    p.startCapture();
    auto block = makeBlock (2, 2000, [] (int, int i)
                            { return (float) i; });
    process (p, block);

    p.stopCapture();
    const auto first = copyOf (p);
    // The second stop and the block after it run while idle, and they must change neither the
    // count nor the frames.
    p.stopCapture();
    process (p, block);

    EXPECT_FALSE (p.capturing.load());
    EXPECT_EQ (p.capturedSamples.load(), 2000u);
    EXPECT_EQ (copyOf (p), first);
    EXPECT_DOUBLE_EQ (p.getCapturedSeconds(), 2000.0 / 48000.0);
}

TEST (Capture, PrepareEndsAndDiscardsARunningCapture)
{
    PreparedProcessor prepared;
    auto& p = prepared.processor;
    p.startCapture();
    auto block = makeBlock (2, 2000, [] (int, int)
                            { return 0.5f; });
    process (p, block);

    // Preparing at a new rate while capturing resizes the buffers to 44,100 × 60 frames and drops
    // what was captured.
    p.prepareToPlay (44100.0, 256);

    EXPECT_FALSE (p.capturing.load());
    EXPECT_EQ (p.capturedSamples.load(), 0u);
    EXPECT_EQ (p.captureBuffers[0].size(), 2'646'000u);
    EXPECT_EQ (p.capturePeaks[0], 0.0f);

    // Outputs are preloaded to show that a failed copy writes nothing to them.
    std::vector<std::vector<float>> channels { { 1.0f } };
    double rate = 7.0;
    EXPECT_FALSE (p.getCaptureCopy (channels, rate));
    EXPECT_EQ (channels, (std::vector<std::vector<float>> { { 1.0f } })) << "outputs stay untouched";
    EXPECT_EQ (rate, 7.0);
}

TEST (Capture, StartedBeforeAnyPrepareCopiesNothingAndThePrepareEndsIt)
{
    // Without a prepare there is no storage, so capture can be armed but records nothing.
    HalyardProcessor p;
    p.startCapture();
    EXPECT_TRUE (p.capturing.load());

    auto block = makeBlock (2, 64, [] (int, int)
                            { return 0.5f; });
    process (p, block);
    EXPECT_EQ (p.capturedSamples.load(), 0u);

    std::vector<std::vector<float>> channels;
    double rate = 0.0;
    EXPECT_FALSE (p.getCaptureCopy (channels, rate));

    p.prepareToPlay (48000.0, 512);
    EXPECT_FALSE (p.capturing.load());
}

TEST (Capture, AtRateZeroEndsInTheFirstBlockWithNothing)
{
    // At rate zero the capacity is zero frames, so the first block already finds the buffer full.
    PreparedProcessor prepared (0.0);
    auto& p = prepared.processor;
    p.startCapture();
    auto block = makeBlock (2, 64, [] (int, int)
                            { return 0.5f; });
    process (p, block);

    EXPECT_FALSE (p.capturing.load());
    EXPECT_EQ (p.capturedSamples.load(), 0u);
    EXPECT_EQ (p.getCapturedSeconds(), 0.0);
    std::vector<std::vector<float>> channels;
    double rate = 0.0;
    EXPECT_FALSE (p.getCaptureCopy (channels, rate));
}

TEST (Capture, MonoLayoutCapturesOneChannel)
{
    PreparedProcessor prepared (48000.0, juce::AudioChannelSet::mono());
    auto& p = prepared.processor;
    ASSERT_EQ (p.captureBuffers.size(), 1u);
    EXPECT_EQ (p.numChannels, 1);

    p.startCapture();
    auto block = makeBlock (1, 300, [] (int, int i)
                            { return -(float) i / 300.0f; });
    process (p, block);

    const auto copy = copyOf (p);
    ASSERT_EQ (copy.size(), 1u);
    EXPECT_EQ (copy[0].size(), 300u);
    // Samples run from 0 down to -299/300, so the peak is the magnitude 299/300.
    EXPECT_FLOAT_EQ (p.capturePeaks[0], 299.0f / 300.0f);
}

TEST (Capture, CopyTakenWhileRunningHoldsThePublishedFrames)
{
    PreparedProcessor prepared;
    auto& p = prepared.processor;
    p.startCapture();
    auto block = makeBlock (2, 700, [] (int, int)
                            { return 0.25f; });
    process (p, block);

    // Each copy, taken while capture is still running, holds exactly the frames processed so far.
    EXPECT_EQ (copyOf (p)[1].size(), 700u);
    process (p, block);
    EXPECT_EQ (copyOf (p)[1].size(), 1400u);
    EXPECT_TRUE (p.capturing.load());
}

TEST (Capture, NarrowerBlockFillsOnlyItsChannels)
{
    PreparedProcessor prepared;
    auto& p = prepared.processor;
    p.startCapture();
    // A one-channel block fills channel 0 of a stereo capture. Channel 1 still advances by the
    // same 100 frames and holds zeros.
    auto block = makeBlock (1, 100, [] (int, int)
                            { return 0.5f; });
    process (p, block);

    const auto copy = copyOf (p);
    EXPECT_EQ (copy[0], std::vector<float> (100, 0.5f));
    EXPECT_EQ (copy[1], std::vector<float> (100, 0.0f));
}
