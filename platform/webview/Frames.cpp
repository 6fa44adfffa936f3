#include "platform/webview/Frames.h"

#include <utility>

namespace webview::frames
{

static void putU32 (std::string& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back (static_cast<char> ((v >> shift) & 0xffu));
}

static std::uint32_t getU32 (const char* p)
{
    std::uint32_t v = 0;

    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char> (p[i]);

    return v;
}

std::string encodeHead (std::uint8_t type, std::uint32_t id, const std::string& a, std::size_t bSize)
{
    const auto length = headerSize - 4 + a.size() + bSize;

    std::string out;
    out.reserve (headerSize + a.size());
    putU32 (out, static_cast<std::uint32_t> (length));
    out.push_back (static_cast<char> (type));
    putU32 (out, id);
    putU32 (out, static_cast<std::uint32_t> (a.size()));
    out += a;
    return out;
}

std::string encode (const Frame& frame)
{
    return encodeHead (frame.type, frame.id, frame.a, frame.b.size()) + frame.b;
}

void Decoder::feed (const char* data, std::size_t size)
{
    if (failed)
        return;

    // Drop what has been read before growing, so a long session keeps a small buffer.
    if (readPos > 0 && readPos >= buffer.size() / 2)
    {
        buffer.erase (0, readPos);
        readPos = 0;
    }

    buffer.append (data, size);

    // A long frame's whole length is known from its head: room for all of it at once, so
    // that a body of megabytes is not copied into fresh memory again at every doubling.
    if (buffer.size() - readPos >= 4)
    {
        const auto length = getU32 (buffer.data() + readPos);

        if (length <= maxLength)
            buffer.reserve (readPos + 4 + length);
    }
}

std::optional<Frame> Decoder::next()
{
    if (failed || buffer.size() - readPos < 4)
        return std::nullopt;

    const auto* p = buffer.data() + readPos;
    const auto length = getU32 (p);

    if (length < headerSize - 4 || length > maxLength)
    {
        failed = true;
        return std::nullopt;
    }

    if (buffer.size() - readPos - 4 < length)
        return std::nullopt;

    const auto aLength = getU32 (p + 9);

    if (aLength > length - (headerSize - 4))
    {
        failed = true;
        return std::nullopt;
    }

    Frame frame;
    frame.type = static_cast<std::uint8_t> (p[4]);
    frame.id = getU32 (p + 5);
    const auto aStart = readPos + headerSize;
    const auto bStart = aStart + aLength;
    const auto bSize = length - (headerSize - 4) - aLength;
    readPos += 4 + length;

    // A frame's large last part (a capture's body, an export's message) takes the buffer itself
    // when the frame is all it holds: moving the bytes down within memory already touched is far
    // cheaper than copying them into fresh memory.
    const auto lastIsB = bSize > 0;
    const auto lastSize = lastIsB ? bSize : static_cast<std::size_t> (aLength);

    if (lastSize >= largePart && readPos == buffer.size())
    {
        if (lastIsB)
            frame.a.assign (buffer, aStart, aLength);

        buffer.erase (0, lastIsB ? bStart : aStart);
        (lastIsB ? frame.b : frame.a) = std::exchange (buffer, {});
        readPos = 0;
    }
    else
    {
        frame.a.assign (buffer, aStart, aLength);
        frame.b.assign (buffer, bStart, bSize);
    }

    return frame;
}

} // namespace webview::frames
