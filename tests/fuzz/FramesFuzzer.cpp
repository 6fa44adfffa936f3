// Feeds any bytes to the socket's frame decoder, whole and in pieces. Both ways must give the
// same frames and the same verdict, and every frame must encode back to the bytes it came from.
#include "platform/webview/Frames.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace
{
namespace frames = webview::frames;

void require (bool condition, const char* what)
{
    if (condition)
        return;

    std::cerr << "FramesFuzzer: " << what << std::endl;
    std::abort();
}

bool isSameFrame (const frames::Frame& x, const frames::Frame& y)
{
    return x.type == y.type && x.id == y.id && x.a == y.a && x.b == y.b;
}

std::vector<frames::Frame> drain (frames::Decoder& decoder)
{
    std::vector<frames::Frame> out;

    while (auto frame = decoder.next())
        out.push_back (std::move (*frame));

    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    // The first byte sets the size of the pieces the rest arrives in.
    const auto pieceSize = static_cast<std::size_t> (data[0]) + 1;
    const auto* stream = reinterpret_cast<const char*> (data + 1);
    const auto length = size - 1;

    frames::Decoder whole;
    whole.feed (stream, length);
    const auto wholeFrames = drain (whole);

    frames::Decoder pieces;
    std::vector<frames::Frame> pieceFrames;

    for (std::size_t at = 0; at < length; at += pieceSize)
    {
        pieces.feed (stream + at, std::min (pieceSize, length - at));

        for (auto& f : drain (pieces))
            pieceFrames.push_back (std::move (f));
    }

    require (std::equal (wholeFrames.begin(), wholeFrames.end(), pieceFrames.begin(), pieceFrames.end(), isSameFrame),
             "pieces decoded otherwise than the whole");
    require (whole.hasFailed() == pieces.hasFailed(), "pieces failed otherwise than the whole");

    std::string encoded;

    for (const auto& f : wholeFrames)
        encoded += frames::encode (f);

    require (encoded.size() <= length && encoded.compare (0, encoded.size(), stream, encoded.size()) == 0,
             "frames did not encode back to their bytes");
    return 0;
}
