/*
 * Checks makeWav16, which turns channels of float samples into a 16-bit PCM WAV in memory, and
 * also checks mimeTypeForFile. Small helpers read little-endian fields out of the bytes to check
 * the 44-byte header, the clamping and rounding of samples, interleaving, and padding of short
 * channels. One test has two external tools read a written file; another compares the form that
 * takes pointers and a frame count with the form that takes copied vectors.
 */
#include "editor/CaptureWav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// Reads little-endian, the order WAV uses for every field.
std::uint32_t u32At (const std::vector<std::byte>& b, size_t at)
{
    return (std::uint32_t) b[at] | (std::uint32_t) b[at + 1] << 8 | (std::uint32_t) b[at + 2] << 16 | (std::uint32_t) b[at + 3] << 24;
}

std::uint16_t u16At (const std::vector<std::byte>& b, size_t at)
{
    return (std::uint16_t) ((std::uint16_t) b[at] | (std::uint16_t) b[at + 1] << 8);
}

// Samples start right after the 44-byte header, two bytes each, interleaved frame by frame.
std::int16_t sampleAt (const std::vector<std::byte>& b, size_t index)
{
    return (std::int16_t) u16At (b, 44 + index * 2);
}

std::string fourCC (const std::vector<std::byte>& b, size_t at)
{
    return { (char) b[at], (char) b[at + 1], (char) b[at + 2], (char) b[at + 3] };
}

// The expected rate, byte rate and data size are written out as numbers, not computed, so each
// case also fixes how they are derived.
struct HeaderCase
{
    const char* name;
    size_t channels;
    size_t frames;
    double rate;
    std::uint32_t wantRate, wantByteRate, wantDataSize;
};

class CaptureWavHeader : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P (CaptureWavHeader, FieldsFollowChannelsFramesAndRate)
{
    const auto& c = GetParam();
    const auto wav = makeWav16 (std::vector<std::vector<float>> (c.channels, std::vector<float> (c.frames, 0.0f)), c.rate);

    ASSERT_EQ (wav.size(), 44u + c.wantDataSize);
    EXPECT_EQ (fourCC (wav, 0), "RIFF");
    EXPECT_EQ (u32At (wav, 4), c.wantDataSize + 36);
    EXPECT_EQ (fourCC (wav, 8), "WAVE");
    EXPECT_EQ (fourCC (wav, 12), "fmt ");
    // 16 is the size of the plain PCM fmt chunk, and format tag 1 on the next line marks integer
    // PCM.
    EXPECT_EQ (u32At (wav, 16), 16u);
    EXPECT_EQ (u16At (wav, 20), 1u);
    EXPECT_EQ (u16At (wav, 22), c.channels);
    EXPECT_EQ (u32At (wav, 24), c.wantRate);
    EXPECT_EQ (u32At (wav, 28), c.wantByteRate);
    EXPECT_EQ (u16At (wav, 32), c.channels * 2);
    EXPECT_EQ (u16At (wav, 34), 16u);
    EXPECT_EQ (fourCC (wav, 36), "data");
    EXPECT_EQ (u32At (wav, 40), c.wantDataSize);
}

// The byte rate is rate times channels times 2: 48000 × 1 × 2 = 96000 and 44100 × 2 × 2 = 176400.
// The fractional case expects 88201, which is 44100.7 × 2 truncated, while the rate field
// truncates to 44100. With no channels the byte rate is 0.
INSTANTIATE_TEST_SUITE_P (Cases, CaptureWavHeader, ::testing::Values (HeaderCase { "MonoSecond", 1, 48000, 48000.0, 48000, 96000, 96000 }, HeaderCase { "StereoThreeFrames", 2, 3, 44100.0, 44100, 176400, 12 }, HeaderCase { "FractionalRateTruncates", 1, 0, 44100.7, 44100, 88201, 0 }, HeaderCase { "NoChannels", 0, 0, 48000.0, 48000, 0, 0 }, HeaderCase { "EmptyChannels", 2, 0, 48000.0, 48000, 192000, 0 }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST (CaptureWav, SamplesAreClampedScaledRoundedAndInterleaved)
{
    const auto inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> channels {
        { 1.0f, 2.0f, inf, 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.99999f, 0.0f },
        { -1.0f, -3.0f, -inf, -0.5f, 0.25f, -0.99999f, -0.0f },
    };
    // Pairs run left then right. 1 and -1 give ±32767, so the range is symmetric; values beyond it
    // and infinities clamp; 0.5 gives 16384, 0.25 gives 8192 and 0.99999 gives 32767 after
    // rounding; NaN and -0 give 0.
    const std::int16_t expected[] { 32767, -32767, 32767, -32767, 32767, -32767, 16384, -16384, 0, 8192, 32767, -32767, 0, 0 };

    const auto wav = makeWav16 (channels, 48000.0);

    ASSERT_EQ (wav.size(), 44u + std::size (expected) * 2);
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (sampleAt (wav, i), expected[i]) << "sample " << i;
}

TEST (CaptureWav, ShorterLaterChannelIsPaddedWithSilence)
{
    // The three-frame channel sets the length: 3 frames × 2 channels × 2 bytes = 12, and the right
    // channel's missing samples are written as zeros.
    const auto wav = makeWav16 ({ { 0.5f, 0.5f, 0.5f }, { 0.5f } }, 8000.0);

    ASSERT_EQ (wav.size(), 44u + 12u);
    EXPECT_EQ (sampleAt (wav, 1), 16384);
    EXPECT_EQ (sampleAt (wav, 3), 0);
    EXPECT_EQ (sampleAt (wav, 5), 0);
}

TEST (CaptureWav, WrittenWhereTheSamplesLieEqualsTheCopiedForm)
{
    // Longer than the writer's chunk, not a multiple of it; the storage runs on past the count.
    constexpr size_t frames = 5000;
    std::vector<float> left (frames + 100), right (frames + 100);

    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = std::sin ((float) i * 0.01f);
        right[i] = std::cos ((float) i * 0.003f) * 1.5f;
    }

    const std::vector<std::vector<float>> copied { { left.begin(), left.begin() + frames }, { right.begin(), right.begin() + frames } };
    // The pointer form must read only frames samples from each channel and match the copied form
    // byte for byte. In the second call the channel given only 10 samples is padded.
    EXPECT_TRUE (makeWav16 ({ { left.data(), frames }, { right.data(), frames } }, frames, 48000.0) == makeWav16 (copied, 48000.0));
    EXPECT_TRUE (makeWav16 ({ { left.data(), frames }, { right.data(), 10 } }, frames, 48000.0)
                 == makeWav16 ({ copied[0], { right.begin(), right.begin() + 10 } }, 48000.0))
        << "short channel padded";
}

TEST (CaptureWav, IndependentReadersAgree)
{
    std::vector<std::vector<float>> channels (2, std::vector<float> (4410));
    for (size_t i = 0; i < channels[0].size(); ++i)
    {
        channels[0][i] = 0.5f * std::sin ((float) i * 0.05f);
        channels[1][i] = -channels[0][i];
    }

    const auto file = juce::File::createTempFile (".wav");
    const auto bytes = makeWav16 (channels, 44100.0);
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

    // Returns an empty string when the tool cannot be started, so the checks fail and the test
    // still runs to the end.
    const auto soxi = [&file] (const char* option)
    {
        juce::ChildProcess p;
        return p.start (juce::StringArray { "soxi", option, file.getFullPathName() }) ? p.readAllProcessOutput().trim() : juce::String();
    };
    EXPECT_EQ (soxi ("-t"), "wav");
    EXPECT_EQ (soxi ("-r"), "44100");
    EXPECT_EQ (soxi ("-c"), "2");
    EXPECT_EQ (soxi ("-b"), "16");
    // 4410 frames is one tenth of a second at 44100 Hz; the next tool must report the same count.
    EXPECT_EQ (soxi ("-s"), "4410");

    juce::ChildProcess probe;
    ASSERT_TRUE (probe.start (juce::StringArray { "ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels,duration_ts",
                                                  "-of", "default=noprint_wrappers=1", file.getFullPathName() }));
    EXPECT_EQ (probe.readAllProcessOutput().trim(), "codec_name=pcm_s16le\nsample_rate=44100\nchannels=2\nduration_ts=4410");

    file.deleteFile();
}

// Matching is case-sensitive: .PNG falls back to the generic type, as do .woff, a name with no
// ending and an empty name.
TEST (MimeTypes, FollowTheEndingExactly)
{
    const std::pair<const char*, const char*> cases[] {
        { "index.html", "text/html" },
        { "app.js", "text/javascript" },
        { "data.json", "application/json" },
        { "plugin-quorlin-CSMDh9yX.css", "text/css" },
        { "icon.svg", "image/svg+xml" },
        { "logo-cropped-DhtTS-BP.png", "image/png" },
        { "font.woff2", "font/woff2" },
        { "loop.wav", "audio/wav" },
        { "logo.PNG", "application/octet-stream" },
        { "font.woff", "application/octet-stream" },
        { "README", "application/octet-stream" },
        { "", "application/octet-stream" },
    };

    for (const auto& [name, type] : cases)
        EXPECT_EQ (mimeTypeForFile (name), type) << name;
}
} // namespace
