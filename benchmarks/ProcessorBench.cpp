// Prints what capturing costs on the audio thread: processBlock while capturing stereo at
// 48 kHz, against a plain memcpy of the same samples into buffers of the same size, both
// measured in this run. Each round streams one whole 60-second capture through both.
#include "plugin/HalyardProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double rate = 48000.0;
constexpr int rounds = 9;

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

/** Nanoseconds per block for copying one capture's worth of blocks with memcpy. */
double timeMemcpy (const juce::AudioBuffer<float>& block, std::vector<std::vector<float>>& destination)
{
    const auto n = (size_t) block.getNumSamples();
    const auto capacity = destination[0].size();
    const auto blocks = capacity / n;
    const auto start = Clock::now();

    for (size_t b = 0, pos = 0; b < blocks; ++b, pos += n)
        for (int c = 0; c < block.getNumChannels(); ++c)
            std::memcpy (destination[(size_t) c].data() + pos, block.getReadPointer (c), n * sizeof (float));

    return std::chrono::duration<double, std::nano> (Clock::now() - start).count() / (double) blocks;
}

/** Nanoseconds per block for processBlock over one capture's worth of blocks. */
double timeProcessor (HalyardProcessor& processor, juce::AudioBuffer<float>& block)
{
    const auto blocks = HalyardProcessor::captureCapacityFor (rate) / (size_t) block.getNumSamples();
    juce::MidiBuffer midi;
    processor.startCapture();
    const auto start = Clock::now();

    for (size_t b = 0; b < blocks; ++b)
        processor.processBlock (block, midi);

    return std::chrono::duration<double, std::nano> (Clock::now() - start).count() / (double) blocks;
}
} // namespace

int main()
{
    HalyardProcessor processor;
    processor.prepareToPlay (rate, 4096);

    const auto capacity = (size_t) HalyardProcessor::captureCapacityFor (rate);
    std::vector<std::vector<float>> destination (2, std::vector<float> (capacity, 0.0f));

    std::printf ("processBlock while capturing stereo at 48 kHz, against memcpy of the same samples\n");
    std::printf ("%8s %14s %14s %8s\n", "frames", "memcpy ns", "process ns", "ratio");

    std::mt19937 rng (1);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (const int frames : { 64, 512, 4096 })
    {
        juce::AudioBuffer<float> block (2, frames);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                block.setSample (c, i, noise (rng));

        std::vector<double> copyTimes, processTimes;

        for (int r = 0; r < rounds; ++r)
        {
            copyTimes.push_back (timeMemcpy (block, destination));
            processTimes.push_back (timeProcessor (processor, block));
        }

        const auto copy = median (copyTimes);
        const auto process = median (processTimes);
        std::printf ("%8d %14.1f %14.1f %8.2f\n", frames, copy, process, process / copy);
    }

    // Keeps the copies observable.
    std::printf ("(checksum %g)\n", (double) destination[0][12345] + destination[1][capacity / 2]);
    return 0;
}
