/*
 * Builds the capture state that the page is sent on every editor timer tick. Each tick reads the
 * processor's capture flag, captured sample count and host tempo, and advances a capture id when a
 * capture that recorded something has just ended. While a capture runs, its peak entries are
 * reduced to at most 160 bins so the page can draw them.
 */
#include "editor/HalyardEditor.h"
#include "editor/BridgeContract.h"

namespace
{
constexpr std::uint64_t maxPeakBins = 160;

// The running capture's peak entries reduced to at most 160 bins of whole entries each.
juce::Array<juce::var> reducePeaks (const std::vector<float>& peaks, std::uint64_t capturedFrames)
{
    const auto m = static_cast<std::uint64_t> (peaks.size());
    // Counts one entry per started block of 1024 frames, capped at the entries held; for example,
    // 5000 frames give 4 + 1 = 5.
    const auto n = std::min ((capturedFrames >> 10) + 1, m);
    const auto bins = std::min (n, maxPeakBins);

    juce::Array<juce::var> values;
    values.ensureStorageAllocated (static_cast<int> (bins));

    for (std::uint64_t i = 0; i < bins; ++i)
    {
        // Splits the n entries evenly over the bins; for example, with n = 400 and 160 bins, bin 0
        // covers entries 0 and 1, and bin 1 covers entries 2 to 4.
        const auto start = i * n / bins;
        const auto end = std::max (start + 1, (i + 1) * n / bins);
        auto peak = 0.0f;

        for (auto k = start; k < end && k < m; ++k)
            if (peaks[k] > peak)
                peak = peaks[k];

        values.add (static_cast<double> (peak));
    }

    return values;
}
} // namespace

void HalyardEditor::sendCaptureState()
{
    auto& p = processorRef;
    auto* state = new juce::DynamicObject();

    state->setProperty ("capturing", p.capturing.load());
    // A sample rate of zero or less reports 0 seconds instead of dividing by it.
    state->setProperty ("seconds", p.sampleRate > 0.0 ? static_cast<double> (p.capturedSamples.load()) / p.sampleRate : 0.0);
    state->setProperty ("hostBpm", p.hostBpm.load());
    state->setProperty ("captureId", captureId);

    if (p.capturing.load())
    {
        // While the storage is being replaced there is nothing of this capture to show.
        const auto storage = p.useCaptureStorage();
        state->setProperty ("peaks", storage ? reducePeaks (p.capturePeaks, p.capturedSamples.load())
                                             : juce::Array<juce::var>());
    }

    webView->emitEventIfBrowserIsVisible (bridge::event::fromNative, juce::var (state));
}

void HalyardEditor::timerCallback()
{
    const auto now = processorRef.capturing.load();

    // Only a change from capturing to stopped with some audio moves the id, so a stop that
    // recorded nothing leaves it unchanged.
    if (wasCapturing && ! now && processorRef.getCapturedSeconds() > 0.0)
        ++captureId;

    wasCapturing = now;
    sendCaptureState();
}
