#pragma once

#include "plugin/HalyardProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quorlin::test
{
/** Answers the processor's tempo queries with whatever position a test sets. */
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;

    juce::Optional<PositionInfo> getPosition() const override { return position; }
};

inline juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

/** A block whose every sample comes from a function of (channel, frame within the block). */
inline juce::AudioBuffer<float> makeBlock (int channels, int frames, const std::function<float (int, int)>& sample)
{
    juce::AudioBuffer<float> block (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            block.setSample (c, i, sample (c, i));

    return block;
}

inline void process (HalyardProcessor& p, juce::AudioBuffer<float>& block)
{
    juce::MidiBuffer midi;
    p.processBlock (block, midi);
}

/** Runs blocks of silence until `frames` frames have gone through. */
inline void processSilence (HalyardProcessor& p, size_t frames, int blockSize = 512)
{
    juce::AudioBuffer<float> block (p.getTotalNumInputChannels(), blockSize);
    block.clear();

    for (size_t done = 0; done < frames; done += (size_t) blockSize)
    {
        const auto n = (int) std::min ((size_t) blockSize, frames - done);
        juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), block.getNumChannels(), n);
        process (p, part);
    }
}

/** A processor with a mono or stereo layout, prepared at a rate. */
struct PreparedProcessor
{
    explicit PreparedProcessor (double rate = 48000.0, const juce::AudioChannelSet& set = juce::AudioChannelSet::stereo())
    {
        EXPECT_TRUE (processor.setBusesLayout (layoutOf (set, set)));
        processor.prepareToPlay (rate, 512);
    }

    HalyardProcessor processor;
};
} // namespace quorlin::test
