#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

/** The capture as a 16-bit PCM WAV file: a 44-byte header, then the frames interleaved,
    channel 0 first. Frames are counted on the first channel. */
std::vector<std::byte> makeWav16 (const std::vector<std::vector<float>>& channels, double sampleRate);

/** The MIME type the web view is told for a file the program serves, from its name's ending. */
juce::String mimeTypeForFile (const juce::String& fileName);
