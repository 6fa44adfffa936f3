#include "editor/CaptureWav.h"

#include <algorithm>
#include <cstdint>

namespace
{
void appendFourCC (std::vector<std::byte>& out, const char (&id)[5])
{
    for (int i = 0; i < 4; ++i)
        out.push_back (static_cast<std::byte> (id[i]));
}

void appendUInt32LE (std::vector<std::byte>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back (static_cast<std::byte> ((v >> shift) & 0xff));
}

void appendUInt16LE (std::vector<std::byte>& out, std::uint16_t v)
{
    out.push_back (static_cast<std::byte> (v & 0xff));
    out.push_back (static_cast<std::byte> (v >> 8));
}

// Truncation toward zero, kept inside the field's range so that odd rates never overflow.
std::uint32_t truncatedUInt32 (double v)
{
    if (! (v > 0.0))
        return 0;

    return v < 4294967296.0 ? static_cast<std::uint32_t> (v) : 0xffffffffu;
}

// Without branches, so that the compiler converts a run of samples several at a time.
std::int16_t toPcm16 (float x)
{
    // NaN is silence. Full scale is 32767 both ways, so -1 and +1 stay symmetric. Halves round
    // away from zero; the fraction left after truncation is exact at this magnitude.
    const auto clamped = x == x ? std::min (std::max (x, -1.0f), 1.0f) : 0.0f;
    const auto scaled = clamped * 32767.0f;
    const auto whole = static_cast<int> (scaled);
    const auto fraction = scaled - static_cast<float> (whole);
    return static_cast<std::int16_t> (whole + (fraction >= 0.5f ? 1 : 0) - (fraction <= -0.5f ? 1 : 0));
}
} // namespace

std::vector<std::byte> makeWav16 (const std::vector<std::vector<float>>& channels, double sampleRate)
{
    std::vector<WavChannel> views;

    for (const auto& channel : channels)
        views.push_back ({ channel.data(), channel.size() });

    return makeWav16 (views, channels.empty() ? size_t {} : channels.front().size(), sampleRate);
}

std::vector<std::byte> makeWav16 (const std::vector<WavChannel>& channels, size_t frames, double sampleRate)
{
    const auto numChannels = channels.size();
    const auto dataSize = numChannels * frames * 2;

    std::vector<std::byte> out;
    out.reserve (44 + dataSize);

    appendFourCC (out, "RIFF");
    appendUInt32LE (out, static_cast<std::uint32_t> (dataSize + 36));
    appendFourCC (out, "WAVE");
    appendFourCC (out, "fmt ");
    appendUInt32LE (out, 16);
    appendUInt16LE (out, 1);
    appendUInt16LE (out, static_cast<std::uint16_t> (numChannels));
    appendUInt32LE (out, truncatedUInt32 (sampleRate));
    appendUInt32LE (out, truncatedUInt32 (static_cast<double> (numChannels) * sampleRate * 2.0));
    appendUInt16LE (out, static_cast<std::uint16_t> (numChannels * 2));
    appendUInt16LE (out, 16);
    appendFourCC (out, "data");
    appendUInt32LE (out, static_cast<std::uint32_t> (dataSize));

    // Frames go out a chunk at a time through a small buffer, so that each page of the
    // (fresh, large) output is touched once, by the write, rather than zeroed first.
    constexpr size_t chunkFrames = 2048;
    std::vector<std::byte> chunk (chunkFrames * numChannels * 2);
    std::vector<std::int16_t> pcm (chunkFrames);

    for (size_t first = 0; first < frames; first += chunkFrames)
    {
        const auto count = std::min (chunkFrames, frames - first);

        for (size_t c = 0; c < numChannels; ++c)
        {
            // A channel shorter than the frame count is padded with silence rather than over-read.
            const auto& channel = channels[c];
            const auto available = first < channel.size ? std::min (count, channel.size - first) : size_t {};

            for (size_t i = 0; i < available; ++i)
                pcm[i] = toPcm16 (channel.samples[first + i]);

            std::fill (pcm.begin() + static_cast<std::ptrdiff_t> (available), pcm.begin() + static_cast<std::ptrdiff_t> (count), std::int16_t {});

            auto* dest = chunk.data() + c * 2;

            for (size_t i = 0; i < count; ++i, dest += numChannels * 2)
            {
                const auto v = static_cast<std::uint16_t> (pcm[i]);
                dest[0] = static_cast<std::byte> (v & 0xff);
                dest[1] = static_cast<std::byte> (v >> 8);
            }
        }

        out.insert (out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t> (count * numChannels * 2));
    }

    return out;
}

juce::String mimeTypeForFile (const juce::String& fileName)
{
    static constexpr std::pair<const char*, const char*> types[] {
        { ".html", "text/html" },
        { ".js", "text/javascript" },
        { ".css", "text/css" },
        { ".svg", "image/svg+xml" },
        { ".png", "image/png" },
        { ".woff2", "font/woff2" },
        { ".wav", "audio/wav" },
        { ".json", "application/json" },
    };

    for (const auto& [ending, type] : types)
        if (fileName.endsWith (ending))
            return type;

    return "application/octet-stream";
}
