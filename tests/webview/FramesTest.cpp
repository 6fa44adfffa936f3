/*
 * Tests the framing helpers. encode writes each frame as a 4-byte little-endian length followed by
 * a type byte, a 4-byte id, the length of part a, then parts a and b. Decoder takes bytes through
 * feed and gives whole frames through next, which returns nothing until a frame is complete. A
 * malformed header puts the decoder into a failed state that later bytes cannot clear.
 */
#include "platform/webview/Frames.h"

#include <gtest/gtest.h>

#include <vector>

using namespace webview::frames;

namespace
{
// Covers the largest id, binary parts with zero bytes, a type outside the named ones, and parts
// over 1 MiB that span many pieces.
std::vector<Frame> sampleFrames()
{
    return {
        { quit, 0, "", "" },
        { resourceRequest, 7, "/capture.wav?id=3", "" },
        { resourceAnswer, 0xffffffffu, "audio/wav", std::string ("RIFF\0\0\0\0WAVE", 12) },
        { event, 1, "hyFromNative", R"({"capturing":false,"seconds":0.0})" },
        // Large last parts, b and a, each followed by more frames.
        { 250, 42, std::string (1, '\0'), std::string (1 << 20, '\xff') },
        { pageMessage, 0, std::string ((1 << 20) + 3, 'j'), "" },
        { event, 2, "hyFromNative", "{}" },
    };
}

void expectSame (const Frame& a, const Frame& b)
{
    EXPECT_EQ (a.type, b.type);
    EXPECT_EQ (a.id, b.id);
    EXPECT_EQ (a.a, b.a);
    EXPECT_EQ (a.b, b.b);
}

// Writes a length as 4 little-endian bytes. For example, 10 gives 0x0a, 0, 0, 0.
std::string lengthPrefix (std::uint32_t length)
{
    return { static_cast<char> (length & 0xff), static_cast<char> ((length >> 8) & 0xff),
             static_cast<char> ((length >> 16) & 0xff), static_cast<char> (length >> 24) };
}
} // namespace

TEST (Frames, AreLittleEndianWithTheLengthCountingEverythingAfterIt)
{
    const auto bytes = encode ({ pageMessage, 0x01020304, "ab", "c" });
    // The prefix of 12 counts 1 type byte, 4 id bytes, 4 bytes for a's length, and the 3 bytes of
    // a and b, giving 16 bytes in all. Only a's length is stored, and b takes the rest.
    EXPECT_EQ (bytes, std::string ("\x0c\0\0\0"
                                   "\x03"
                                   "\x04\x03\x02\x01"
                                   "\x02\0\0\0"
                                   "abc",
                                   16));
}

TEST (Frames, SurviveBeingCutAtEveryByte)
{
    std::string stream;

    for (const auto& frame : sampleFrames())
        stream += encode (frame);

    // Feeds the stream one byte at a time, 5 at a time, 4096 at a time, and whole, so every frame
    // boundary falls at many different offsets.
    for (const std::size_t piece : { std::size_t { 1 }, std::size_t { 5 }, std::size_t { 4096 }, stream.size() })
    {
        Decoder decoder;
        std::vector<Frame> received;

        for (std::size_t at = 0; at < stream.size(); at += piece)
        {
            // The last piece may be shorter than the rest.
            decoder.feed (stream.data() + at, std::min (piece, stream.size() - at));

            // One feed can complete several frames, so next is drained after every feed.
            while (auto frame = decoder.next())
                received.push_back (std::move (*frame));
        }

        EXPECT_FALSE (decoder.hasFailed());
        ASSERT_EQ (received.size(), sampleFrames().size()) << "pieces of " << piece;

        for (std::size_t i = 0; i < received.size(); ++i)
            expectSame (received[i], sampleFrames()[i]);
    }
}

TEST (Frames, WaitForTheRestOfAnIncompleteFrame)
{
    const auto bytes = encode ({ navigate, 0, "quorlin://app/", "" });
    Decoder decoder;
    // One byte short of the frame: nothing is returned, yet the decoder has not failed.
    decoder.feed (bytes.data(), bytes.size() - 1);
    EXPECT_FALSE (decoder.next().has_value());
    EXPECT_FALSE (decoder.hasFailed());

    decoder.feed (bytes.data() + bytes.size() - 1, 1);
    ASSERT_TRUE (decoder.next().has_value());
}

TEST (Frames, AMalformedHeaderStopsTheStreamForGood)
{
    const auto good = encode ({ quit, 0, "", "" });

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "length shorter than the header", lengthPrefix (8) + std::string (8, '\0') },
        { "length above the limit", lengthPrefix (maxLength + 1) },
        { "a part longer than the frame", lengthPrefix (10) + std::string ("\x13\0\0\0\0\x02\0\0\0x", 10) },
    };

    for (const auto& c : cases)
    {
        Decoder decoder;
        decoder.feed (c.bytes.data(), c.bytes.size());
        // A good frame fed after a bad header must not be recovered.
        decoder.feed (good.data(), good.size());
        EXPECT_FALSE (decoder.next().has_value()) << c.name;
        EXPECT_TRUE (decoder.hasFailed()) << c.name;
        // The decoder stays failed on later calls.
        EXPECT_FALSE (decoder.next().has_value()) << c.name;
    }
}
