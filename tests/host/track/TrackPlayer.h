#pragma once

#include "tests/host/track/DrumLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <thread>

/** A DAW track: plays the loop round and round through a plug-in instance, block after block
    at the pace of the clock, with a play head that says "playing at 105 BPM". */
class TrackPlayer : private juce::Thread
{
public:
    static constexpr int blockSize = 512;

    TrackPlayer (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& l)
        : juce::Thread ("track"), instance (p), loop (l)
    {
        instance.setPlayHead (&playHead);
        startThread (juce::Thread::Priority::high);
    }

    ~TrackPlayer() override
    {
        stopThread (5000);
        instance.setPlayHead (nullptr);
    }

    /** Blocks processed so far; grows for as long as the track plays. */
    juce::int64 blocksPlayed() const { return blocks.load(); }

private:
    struct PlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            const auto samples = position.load();
            const auto seconds = (double) samples / drumloop::rate;
            const auto ppq = seconds * drumloop::bpm / 60.0;

            PositionInfo info;
            info.setBpm (drumloop::bpm);
            info.setIsPlaying (true);
            info.setTimeInSamples (samples);
            info.setTimeInSeconds (seconds);
            info.setPpqPosition (ppq);
            info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
            info.setTimeSignature (TimeSignature { 4, 4 });
            return info;
        }

        std::atomic<juce::int64> position { 0 };
    };

    void run() override
    {
        using clock = std::chrono::steady_clock;
        const auto period = std::chrono::duration_cast<clock::duration> (std::chrono::duration<double> (blockSize / drumloop::rate));
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        juce::int64 position = 0;
        auto due = clock::now();

        while (! threadShouldExit())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (c, i, loop.getSample (c, (int) ((position + i) % loop.getNumSamples())));

            playHead.position = position;
            instance.processBlock (block, midi);
            position += blockSize;
            ++blocks;

            // A track that fell far behind (a stalled machine) starts afresh rather than racing.
            due += period;
            const auto now = clock::now();

            if (now - due > std::chrono::milliseconds (200))
                due = now;
            else
                std::this_thread::sleep_until (due);
        }
    }

    juce::AudioPluginInstance& instance;
    const juce::AudioBuffer<float>& loop;
    PlayHead playHead;
    std::atomic<juce::int64> blocks { 0 };
};
