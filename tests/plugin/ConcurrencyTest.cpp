/*
 * Stresses the processor from several threads at once. An audio thread runs blocks with a host
 * tempo; a second thread acts as the host saving state or as the message thread copying captures;
 * the main thread meanwhile rewrites the source record or re-prepares at alternating rates. Each
 * test counts bad observations in atomics and checks them only after joining its threads. A
 * single-threaded test pins down how the capture storage gate admits or refuses users.
 */
#include "ProcessorTestSupport.h"

#include <algorithm>
#include <thread>

using namespace quorlin::test;

namespace
{
/** Runs blocks of ones with a host tempo until told to stop. */
void runAudio (HalyardProcessor& p, const std::atomic<bool>& done, int blockSize)
{
    // Every sample is 1.0, so any captured value other than 1.0 means a reader saw storage this
    // thread did not write.
    auto block = makeBlock (2, blockSize, [] (int, int)
                            { return 1.0f; });
    FakePlayHead playHead;
    playHead.position = juce::AudioPlayHead::PositionInfo {};
    playHead.position->setBpm (120.0);
    // The play head lives on this function's stack, so it is detached before the function returns.
    p.setPlayHead (&playHead);

    // At least one block, so a slow machine cannot stop the run before the tempo arrives.
    do
        process (p, block);
    while (! done.load());

    // Leaves the processor holding no pointer to the play head once it goes out of scope.
    p.setPlayHead (nullptr);
}

juce::MemoryBlock bytesOf (int i)
{
    // Both the size and the fill byte depend on i, so one record's bytes cannot pass for
    // another's. For example, i = 73 gives 1,023 bytes of value 73.
    juce::MemoryBlock bytes ((size_t) (1000 + i % 50));
    bytes.fillWith ((uint8_t) i);
    return bytes;
}
} // namespace

TEST (Concurrency, SavedStateIsOneConsistentCopyWhileTheRecordChangesAndAudioRuns)
{
    PreparedProcessor prepared (8000.0);
    auto& p = prepared.processor;
    std::atomic<bool> done { false };
    std::atomic<int> saves { 0 };
    std::atomic<int> torn { 0 };

    p.startCapture();
    std::thread audio ([&]
                       { runAudio (p, done, 256); });

    std::thread host ([&]
                      {
        while (! done.load())
        {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
            // srcBpm doubles as the record's index. Zero means no record has been set yet, which
            // is what a fresh processor saves.
            const auto bpm = (int) (double) tree["srcBpm"];

            if (bpm > 0)
            {
                const auto* wav = tree["srcWav"].getBinaryData();
                // A save counts as torn when its name, tempo and bytes come from different
                // setSourceAudio calls.
                if (tree["srcName"].toString() != "n" + juce::String (bpm) || wav == nullptr || *wav != bytesOf (bpm))
                    ++torn;
            }

            ++saves;
        } });

    for (int i = 1; i <= 2000; ++i)
    {
        p.setSourceAudio ("n" + juce::String (i), (double) i, false, bytesOf (i));
        p.setUiState ("u" + juce::String (i));
    }

    // Waits for at least 20 saves so the check is not empty even if the setter loop finished
    // first.
    while (saves.load() < 20)
        std::this_thread::yield();

    done = true;
    audio.join();
    host.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_EQ (p.getSourceSnapshot().name, "n2000");
    EXPECT_EQ (p.hostBpm.load(), 120.0);
}

TEST (Concurrency, PrepareWaitsForTheAudioThreadAndReadersNeverSeeHalfReplacedStorage)
{
    PreparedProcessor prepared (2000.0);
    auto& p = prepared.processor;
    std::atomic<bool> done { false };
    std::atomic<int> bad { 0 };
    std::atomic<int> copies { 0 };

    std::thread audio ([&]
                       { runAudio (p, done, 64); });

    // The reader plays the message thread, which also restarts the capture when it has ended.
    std::thread reader ([&]
                        {
        while (! done.load())
        {
            if (! p.capturing.load())
                p.startCapture();

            std::vector<std::vector<float>> channels;
            double rate = 0.0;

            if (p.getCaptureCopy (channels, rate))
            {
                // A copy must fit the capacity for the rate it reports and hold only the audio
                // thread's 1.0 samples.
                const auto capacity = HalyardProcessor::captureCapacityFor (rate);
                for (const auto& channel : channels)
                    if (channel.size() > capacity || std::any_of (channel.begin(), channel.end(), [] (float s) { return s != 1.0f; }))
                        ++bad;
                ++copies;
            }

            // Sixty seconds is the capacity at every rate, so a higher reading means the count and
            // the rate came from different prepares.
            if (p.getCapturedSeconds() > 60.0)
                ++bad;
        } });

    // 200 prepares alternate between 1 kHz and 3 kHz, each replacing the capture storage while
    // audio and the reader keep running.
    for (int i = 0; i < 200; ++i)
        p.prepareToPlay (i % 2 == 0 ? 1000.0 : 3000.0, 64);

    while (copies.load() < 20)
        std::this_thread::yield();

    done = true;
    audio.join();
    reader.join();

    EXPECT_EQ (bad.load(), 0);
}

// A ScopedUse converts to true when its holder may use the storage. Uses can overlap, and only a
// live ScopedReplacement turns new uses away.
TEST (CaptureStorageGate, BacksUsersOffOnlyWhileReplacing)
{
    CaptureStorageGate gate;
    {
        const CaptureStorageGate::ScopedUse use (gate);
        EXPECT_TRUE (use);
        const CaptureStorageGate::ScopedUse second (gate);
        EXPECT_TRUE (second);
    }
    {
        const CaptureStorageGate::ScopedReplacement replacement (gate);
        const CaptureStorageGate::ScopedUse use (gate);
        EXPECT_FALSE (use);
    }
    const CaptureStorageGate::ScopedUse after (gate);
    EXPECT_TRUE (after);
}
