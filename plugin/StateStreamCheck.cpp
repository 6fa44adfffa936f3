/*
 * Checks a binary value-tree stream before a reader that keeps going past the end of its input
 * walks it. Reader copies that behaviour: past the end every byte reads as zero, so strings end
 * and counts turn into zero instead of failing. checkTree reads a type, then the properties (each
 * a name and a value that checkVar checks), then the children, calling itself for each child;
 * checkVar calls itself for array items. The result is false only when a positive count is larger
 * than the bytes left or nesting goes too deep; anything else passes, including an empty or
 * cut-short stream.
 */
#include "plugin/StateStreamCheck.h"

#include <algorithm>
#include <cstdint>

namespace
{
    constexpr int maxDepth = 64;

    enum VarMarker : std::uint8_t
    {
        intMarker = 1,
        doubleMarker = 4,
        stringMarker = 5,
        int64Marker = 6,
        arrayMarker = 7,
        binaryMarker = 8
    };

    /** A cursor that reads like the framework's memory input stream: past the end it yields zeros. */
    class Reader
    {
    public:
        Reader (const void* data, std::size_t size) noexcept
            : bytes (static_cast<const std::uint8_t*> (data)), length (size) {}

        // This never wraps below zero: readByte only moves forward inside the data and skip is
        // clamped, so position never passes length.
        std::size_t remaining() const noexcept { return length - position; }

        std::uint8_t readByte() noexcept { return position < length ? bytes[position++] : 0; }

        void skip (std::size_t count) noexcept { position += std::min (count, remaining()); }

        /** Reads a string up to and including its terminator; true when it was not empty. */
        bool readString() noexcept
        {
            auto first = readByte();

            for (auto c = first; c != 0;)
                c = readByte();

            return first != 0;
        }

        // Example: bytes 0x82 0x05 0x01 mean two value bytes, least significant first, so the
        // value is 0x0105 = 261; bit 7 of the size byte makes it -261. A zero size byte, or more
        // than four value bytes, gives 0 without reading any further.
        int readCompressedInt() noexcept
        {
            const auto sizeByte = readByte();
            const auto count = sizeByte & 0x7f;

            if (sizeByte == 0 || count > 4)
                return 0;

            // When the end cuts a count short, the cursor moves to the end and the count reads as
            // zero, so the caller sees no bytes left instead of a partial value.
            if (remaining() < static_cast<std::size_t> (count))
            {
                skip (count);
                return 0;
            }

            std::uint32_t value = 0;

            for (int i = 0; i < count; ++i)
                value |= static_cast<std::uint32_t> (readByte()) << (8 * i);

            const auto magnitude = static_cast<std::int64_t> (static_cast<std::int32_t> (value));
            return static_cast<int> ((sizeByte & 0x80) != 0 ? -magnitude : magnitude);
        }

        // Every property, array item and child takes at least one byte, so a positive count larger
        // than the bytes left cannot be real. Zero and negative counts pass because a loop over
        // them does nothing.
        bool countFits (int count) const noexcept
        {
            return count <= 0 || static_cast<std::size_t> (count) <= remaining();
        }

    private:
        const std::uint8_t* bytes;
        std::size_t length;
        std::size_t position = 0;
    };

    bool checkVar (Reader& in, int depth) noexcept
    {
        // A size of zero or less means there is no marker byte, so the value ends here.
        const auto numBytes = in.readCompressedInt();

        if (numBytes <= 0)
            return true;

        switch (in.readByte())
        {
            // Fixed-size kinds skip their own width, not the stated size.
            case intMarker:    in.skip (4); return true;
            case doubleMarker:
            case int64Marker:  in.skip (8); return true;

            case arrayMarker:
            {
                const auto count = in.readCompressedInt();

                // An array found at depth 64 or deeper fails even when it is empty.
                if (! in.countFits (count) || depth >= maxDepth)
                    return false;

                for (int i = 0; i < count; ++i)
                    if (! checkVar (in, depth + 1))
                        return false;

                return true;
            }

            case stringMarker:
            case binaryMarker:
            // Strings, binary data and unknown markers are skipped by their stated size minus the
            // marker byte; for example, a size of 6 skips 5 bytes.
            default:
                in.skip (static_cast<std::size_t> (numBytes - 1));
                return true;
        }
    }

    /** False when the tree is damaged beyond reading; an empty type (an invalid tree) is fine. */
    bool checkTree (Reader& in, int depth, bool& valid) noexcept
    {
        // An empty type ends this tree. Nothing after it is read, and the call still succeeds.
        valid = in.readString();

        if (! valid)
            return true;

        const auto numProps = in.readCompressedInt();

        // A negative property count stops the walk here and counts as readable; the children are
        // never read.
        if (numProps < 0)
            return true;

        if (! in.countFits (numProps))
            return false;

        // When a property name is empty, no value is read after it, so the next bytes are taken as
        // the next name. Property values are checked at the tree's own depth.
        for (int i = 0; i < numProps; ++i)
            if (in.readString() && ! checkVar (in, depth))
                return false;

        const auto numChildren = in.readCompressedInt();

        // The depth limit counts only when there are children, so a leaf tree may sit at depth 64.
        if (! in.countFits (numChildren) || (numChildren > 0 && depth >= maxDepth))
            return false;

        for (int i = 0; i < numChildren; ++i)
        {
            bool childValid = false;

            if (! checkTree (in, depth + 1, childValid))
                return false;

            // A child with an empty type ends the loop over its siblings. Later children are not
            // read, and the stream still passes.
            if (! childValid)
                return true;
        }

        return true;
    }
}

// The root's validity is thrown away. An empty stream, whose first byte reads as zero, passes.
bool isPlausibleTreeStream (const void* data, std::size_t size) noexcept
{
    Reader in (data, size);
    bool valid = false;
    return checkTree (in, 0, valid);
}
