#include "plugin/StateStreamReader.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace
{
constexpr int maxDepth = 64;

// The smallest child the writer produces: a one-character type, its zero byte and two zero counts.
constexpr std::size_t minChildSize = 4;

enum VarMarker : std::uint8_t
{
    intMarker = 1,
    trueMarker = 2,
    falseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8,
    undefinedMarker = 9
};

/** A cursor over bytes that fails for good, instead of reading on, once anything asked
        for is not there. */
class Cursor
{
public:
    Cursor (const void* data, std::size_t size) noexcept
        : next (static_cast<const std::uint8_t*> (data)), end (next + size) {}

    bool ok() const noexcept { return ! failed; }
    std::size_t remaining() const noexcept { return static_cast<std::size_t> (end - next); }

    void fail() noexcept
    {
        failed = true;
        next = end;
    }

    /** The next count bytes, or nullptr (and failure) when fewer are left. */
    const std::uint8_t* take (std::size_t count) noexcept
    {
        if (failed || count > remaining())
        {
            fail();
            return nullptr;
        }

        const auto* start = next;
        next += count;
        return start;
    }

    std::uint8_t byte() noexcept
    {
        const auto* b = take (1);
        return b != nullptr ? *b : 0;
    }

    /** A count as the writer stores it: a size byte (bit 7 the sign, below it how many
            bytes follow, at most four), then those bytes, least significant first. Negative
            counts and counts beyond an int fail. */
    std::size_t count() noexcept
    {
        const auto sizeByte = byte();
        const auto numBytes = static_cast<std::size_t> (sizeByte & 0x7f);

        if (numBytes > 4)
        {
            fail();
            return 0;
        }

        const auto* bytes = take (numBytes);

        if (bytes == nullptr)
            return 0;

        std::uint32_t value = 0;

        for (std::size_t i = 0; i < numBytes; ++i)
            value |= static_cast<std::uint32_t> (bytes[i]) << (8 * i);

        if (value > static_cast<std::uint32_t> (std::numeric_limits<int>::max()) || ((sizeByte & 0x80) != 0 && value != 0))
        {
            fail();
            return 0;
        }

        return value;
    }

    /** UTF-8 text up to its zero byte, which must come before the end; empty when damaged. */
    std::string_view text() noexcept
    {
        const auto* zero = failed ? nullptr : static_cast<const std::uint8_t*> (std::memchr (next, 0, remaining()));

        if (zero == nullptr)
        {
            fail();
            return {};
        }

        const auto size = static_cast<std::size_t> (zero - next);
        const auto* start = reinterpret_cast<const char*> (take (size + 1));

        if (! isWellFormedUtf8 (start, size))
        {
            fail();
            return {};
        }

        return { start, size };
    }

private:
    const std::uint8_t* next;
    const std::uint8_t* end;
    bool failed = false;
};

juce::String toString (std::string_view text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

template <typename Int>
Int littleEndian (const std::uint8_t* bytes) noexcept
{
    std::uint64_t value = 0;

    for (std::size_t i = 0; i < sizeof (Int); ++i)
        value |= static_cast<std::uint64_t> (bytes[i]) << (8 * i);

    return static_cast<Int> (value);
}

juce::var readVar (Cursor& in, int depth, bool keep);

juce::var readArray (Cursor& body, int depth, bool keep)
{
    const auto count = body.count();

    // Every item takes at least its one size byte.
    if (count > body.remaining() || (count > 0 && depth >= maxDepth))
    {
        body.fail();
        return {};
    }

    juce::Array<juce::var> items;

    for (std::size_t i = 0; i < count && body.ok(); ++i)
    {
        auto item = readVar (body, depth + 1, keep);

        if (keep)
            items.add (std::move (item));
    }

    return keep ? juce::var (std::move (items)) : juce::var();
}

/** One value: its size (counting its marker byte), the marker, then exactly that many
        bytes of payload as the writer lays them out for the marker. */
juce::var readVar (Cursor& in, int depth, bool keep)
{
    const auto numBytes = in.count();

    if (numBytes == 0)
        return {};

    const auto* payload = in.take (numBytes);

    if (payload == nullptr)
        return {};

    const auto* bytes = payload + 1;
    const auto size = numBytes - 1;
    Cursor body (bytes, size);
    juce::var value;

    switch (payload[0])
    {
        case intMarker:
            if (size == 4)
                value = littleEndian<std::int32_t> (bytes);
            else
                body.fail();
            break;
        case int64Marker:
            if (size == 8)
                value = littleEndian<juce::int64> (bytes);
            else
                body.fail();
            break;
        case trueMarker:
            if (size == 0)
                value = true;
            else
                body.fail();
            break;
        case falseMarker:
            if (size == 0)
                value = false;
            else
                body.fail();
            break;
        case undefinedMarker:
            if (size != 0)
                body.fail();
            break;

        case doubleMarker:
            if (size == 8)
            {
                const auto bits = littleEndian<std::uint64_t> (bytes);
                double d;
                std::memcpy (&d, &bits, sizeof (d));
                value = d;
            }
            else
            {
                body.fail();
            }
            break;

        // The writer ends the text with its zero byte.
        case stringMarker:
            if (size == 0 || bytes[size - 1] != 0 || ! isWellFormedUtf8 (reinterpret_cast<const char*> (bytes), size - 1))
                body.fail();
            else if (keep)
                value = toString ({ reinterpret_cast<const char*> (bytes), size - 1 });
            break;

        case binaryMarker:
            if (keep)
                value = juce::MemoryBlock (bytes, size);
            break;

        case arrayMarker:
            value = readArray (body, depth, keep);

            if (body.remaining() != 0)
                body.fail();
            break;

        default:
            body.fail();
            break;
    }

    if (! body.ok())
        in.fail();

    return keep ? value : juce::var();
}

/** One tree: its type, its properties and its children. The type and properties are
        made only when kept (the root's). */
juce::ValueTree readTree (Cursor& in, int depth, bool keep)
{
    const auto type = in.text();

    if (type.empty())
    {
        in.fail();
        return {};
    }

    juce::ValueTree tree;

    if (keep)
        tree = juce::ValueTree (toString (type));

    const auto numProperties = in.count();

    // A property takes at least a one-character name, its zero byte and a size byte.
    if (numProperties > in.remaining() / 3)
        in.fail();

    for (std::size_t i = 0; i < numProperties && in.ok(); ++i)
    {
        const auto name = in.text();

        if (name.empty())
            in.fail();

        auto value = readVar (in, depth, keep);

        if (keep && in.ok())
            tree.setProperty (toString (name), std::move (value), nullptr);
    }

    const auto numChildren = in.count();

    if (numChildren > in.remaining() / minChildSize || (numChildren > 0 && depth >= maxDepth))
        in.fail();

    for (std::size_t i = 0; i < numChildren && in.ok(); ++i)
        readTree (in, depth + 1, false);

    return tree;
}
} // namespace

juce::ValueTree readStateTree (const void* data, std::size_t size)
{
    if (data == nullptr)
        return {};

    // The whole stream is checked before anything is made, so damage costs no memory.
    Cursor check (data, size);
    readTree (check, 0, false);

    if (! check.ok())
        return {};

    Cursor in (data, size);
    return readTree (in, 0, true);
}

bool isWellFormedUtf8 (const char* text, std::size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (text);

    for (std::size_t i = 0; i < size;)
    {
        const auto lead = bytes[i++];

        if (lead < 0x80)
        {
            if (lead == 0)
                return false;

            continue;
        }

        std::size_t extra = 0;
        std::uint32_t codePoint = 0, smallest = 0;

        if ((lead & 0xe0) == 0xc0)
        {
            extra = 1;
            codePoint = lead & 0x1fu;
            smallest = 0x80;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            extra = 2;
            codePoint = lead & 0x0fu;
            smallest = 0x800;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            extra = 3;
            codePoint = lead & 0x07u;
            smallest = 0x10000;
        }
        else
            return false;

        if (extra > size - i)
            return false;

        for (std::size_t k = 0; k < extra; ++k, ++i)
        {
            if ((bytes[i] & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (bytes[i] & 0x3fu);
        }

        // Encoded surrogates pass: the framework writes any code point its strings hold.
        if (codePoint < smallest || codePoint > 0x10ffff)
            return false;
    }

    return true;
}
