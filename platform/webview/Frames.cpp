#include "platform/webview/Frames.h"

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
    frame.a.assign (p + headerSize, aLength);
    frame.b.assign (p + headerSize + aLength, length - (headerSize - 4) - aLength);

    readPos += 4 + length;
    return frame;
}

} // namespace webview::frames
