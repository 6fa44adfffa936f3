#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

/** The capture as a 16-bit PCM WAV file: a 44-byte header, then the frames interleaved,
    channel 0 first. Frames are counted on the first channel. */
std::vector<std::byte> makeWav16 (const std::vector<std::vector<float>>& channels, double sampleRate);

/** One channel's samples where they already lie; frames past its size are written as silence. */
struct WavChannel
{
    const float* samples;
    size_t size;
};

/** The same file, written from the channels where they lie, without copying them first. */
std::vector<std::byte> makeWav16 (const std::vector<WavChannel>& channels, size_t frames, double sampleRate);

/** The MIME type the web view is told for a file the program serves, from its name's ending. */
juce::String mimeTypeForFile (const juce::String& fileName);
