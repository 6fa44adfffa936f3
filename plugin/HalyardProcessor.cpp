/*
 * Captures up to 60 seconds of the input on the audio thread, one buffer per channel, with a peak
 * for every 1024 frames for drawing. prepareToPlay swaps in new storage under the gate's
 * replacement, which waits for all users to leave. processBlock, getCapturedSeconds and
 * getCaptureCopy enter the gate and back off while a replacement runs. capturedSamples is the
 * published count: readers only touch frames below it.
 */
#include "plugin/HalyardProcessor.h"
#include "plugin/CaptureCopy.h"
#include "editor/HalyardEditor.h"

#include <algorithm>

namespace
{
constexpr double captureSeconds = 60.0;
// 1 << 10, so 1024 frames share one entry of capturePeaks.
constexpr int framesPerPeakShift = 10;
constexpr size_t framesPerPeak = size_t { 1 } << framesPerPeakShift;
} // namespace

HalyardProcessor::HalyardProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The standalone app starts its page itself, before any of this exists.
    if (wrapperType != wrapperType_Standalone && wrapperType != wrapperType_Undefined)
        sparePage.emplace()->prepare();
}

HalyardProcessor::~HalyardProcessor() = default;

void HalyardProcessor::windowPageLoading()
{
    if (sparePage.has_value())
        (*sparePage)->postpone();
}

void HalyardProcessor::windowPageSettled()
{
    if (sparePage.has_value())
        (*sparePage)->prepare();
}

bool HalyardProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();

    if (input != layouts.getMainOutputChannelSet())
        return false;

    return input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
}

std::uint64_t HalyardProcessor::captureCapacityFor (double rate) noexcept
{
    // Converting a negative, infinite or NaN product would be undefined; such rates hold nothing.
    const auto frames = rate * captureSeconds;
    // For example, 48000 Hz gives 2,880,000 frames, while zero or NaN gives 0. The 1.8e19 bound
    // stays below 2^64, about 1.84e19.
    return frames > 0.0 && frames < 1.8e19 ? static_cast<std::uint64_t> (frames) : 0;
}

void HalyardProcessor::prepareToPlay (double newSampleRate, int)
{
    const CaptureStorageGate::ScopedReplacement replacement (storageGate);

    sampleRate = newSampleRate;
    // At least one channel, so captureBuffers is never empty after this and captureBlock can read
    // the front channel's size.
    numChannels = juce::jmax (1, getTotalNumInputChannels());

    const auto capacity = static_cast<size_t> (captureCapacityFor (newSampleRate));
    captureBuffers.resize (static_cast<size_t> (numChannels));

    for (auto& channel : captureBuffers)
        channel.assign (capacity, 0.0f);

    // Example: 2,880,000 frames >> 10 gives 2812 entries, but the last half-filled stretch needs
    // index 2812, so the +2 covers it with one to spare.
    capturePeaks.assign ((capacity >> framesPerPeakShift) + 2, 0.0f);

    capturedSamples.store (0);
    // A capture running when the storage is replaced ends here, so processBlock's second check
    // keeps writes out of the new buffers until startCapture.
    capturing.store (false);
}

void HalyardProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    readHostTempo();

    // Looked at before the gate, so a plug-in that is not capturing pays no atomic add per block.
    if (! capturing.load())
        return;

    const CaptureStorageGate::ScopedUse use (storageGate);

    // Asked again inside: a prepareToPlay that ran since the first look has ended the capture.
    if (use && capturing.load() && ! captureBuffers.empty())
        captureBlock (buffer);
}

void HalyardProcessor::readHostTempo()
{
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                hostBpm.store (*bpm);
}

void HalyardProcessor::captureBlock (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto pos = capturedSamples.load();
    const auto cap = captureBuffers.front().size();
    // n is what still fits: with cap 1000, pos 990 and a 64-frame block, n is 10. A pos at or past
    // cap gives 0 instead of wrapping.
    const auto n = std::min (cap - std::min (pos, cap), static_cast<size_t> (buffer.getNumSamples()));

    if (n > 0)
    {
        const auto channels = std::min (static_cast<size_t> (buffer.getNumChannels()), captureBuffers.size());

        // Each channel is copied in stretches that share a peak entry, taking the peak on the way.
        for (size_t c = 0; c < channels; ++c)
        {
            const auto* source = buffer.getReadPointer ((int) c);
            auto* destination = captureBuffers[c].data() + pos;

            for (size_t start = 0; start < n;)
            {
                const auto k = (pos + start) >> framesPerPeakShift;
                // Each stretch stops at the next 1024-frame boundary of the whole capture. For
                // example, pos 1000 and start 0 give k 0 and end = min(n, 24).
                const auto end = std::min (n, (k + 1) * framesPerPeak - pos);
                const auto peak = copyAndFindPeak (destination + start, source + start, end - start);

                // An entry can be filled over several blocks, so it is only ever raised.
                if (k < capturePeaks.size() && peak > capturePeaks[k])
                    capturePeaks[k] = peak;

                start = end;
            }
        }

        // Published after every channel is written, so a reader below the count sees complete
        // frames.
        capturedSamples.store (pos + n);
    }

    if (pos + n >= cap)
        capturing.store (false);
}

void HalyardProcessor::startCapture()
{
    // While the storage is being replaced its peaks are fresh zeros already.
    if (const CaptureStorageGate::ScopedUse use { storageGate })
        std::fill (capturePeaks.begin(), capturePeaks.end(), 0.0f);

    // The count is back at zero before capturing turns true, so the audio thread starts writing at
    // frame 0.
    capturedSamples.store (0);
    capturing.store (true);
}

void HalyardProcessor::stopCapture()
{
    capturing.store (false);
}

double HalyardProcessor::getCapturedSeconds() const
{
    const CaptureStorageGate::ScopedUse use (storageGate);

    // A rate that is zero, negative or NaN gives 0 seconds instead of a division.
    if (! use || ! (sampleRate > 0.0))
        return 0.0;

    return static_cast<double> (capturedSamples.load()) / sampleRate;
}

bool HalyardProcessor::getCaptureCopy (std::vector<std::vector<float>>& channels, double& rate) const
{
    const CaptureStorageGate::ScopedUse use (storageGate);

    if (! use)
        return false;

    // Read once, so every channel's copy has the same length even while the capture goes on.
    const auto count = capturedSamples.load();

    if (count == 0 || captureBuffers.empty())
        return false;

    channels.clear();

    for (const auto& channel : captureBuffers)
        channels.emplace_back (channel.begin(), channel.begin() + static_cast<std::ptrdiff_t> (count));

    rate = sampleRate;
    return true;
}

juce::AudioProcessorEditor* HalyardProcessor::createEditor()
{
    return new HalyardEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HalyardProcessor();
}
