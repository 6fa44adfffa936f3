#include "editor/CaptureWav.h"

#include <algorithm>
#include <cmath>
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

std::int16_t toPcm16 (float x)
{
    if (std::isnan (x))
        return 0;

    // Full scale is 32767 both ways, so -1 and +1 stay symmetric. Halves round away from
    // zero; the fraction left after truncation is exact at this magnitude.
    const auto scaled = std::clamp (x, -1.0f, 1.0f) * 32767.0f;
    const auto whole = static_cast<int> (scaled);
    const auto fraction = scaled - static_cast<float> (whole);
    return static_cast<std::int16_t> (whole + (fraction >= 0.5f ? 1 : 0) - (fraction <= -0.5f ? 1 : 0));
}
} // namespace

std::vector<std::byte> makeWav16 (const std::vector<std::vector<float>>& channels, double sampleRate)
{
    const auto numChannels = channels.size();
    const auto frames = channels.empty() ? size_t {} : channels.front().size();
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

    out.resize (44 + dataSize);
    auto* const samples = out.data() + 44;
    const auto stride = numChannels * 2;

    for (size_t c = 0; c < numChannels; ++c)
    {
        // A channel shorter than the first is padded with silence rather than over-read.
        const auto& channel = channels[c];
        const auto available = std::min (frames, channel.size());
        auto* dest = samples + c * 2;

        for (size_t i = 0; i < frames; ++i, dest += stride)
        {
            const auto v = static_cast<std::uint16_t> (i < available ? toPcm16 (channel[i]) : 0);
            dest[0] = static_cast<std::byte> (v & 0xff);
            dest[1] = static_cast<std::byte> (v >> 8);
        }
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
