#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace quorlin::test
{
/** Same kind and same value: doubles bit for bit, arrays item by item. The framework's own
        comparison converts between kinds. */
inline bool isSameValue (const juce::var& a, const juce::var& b)
{
    if (a.isArray() && b.isArray())
    {
        const auto& x = *a.getArray();
        const auto& y = *b.getArray();

        if (x.size() != y.size())
            return false;

        for (int i = 0; i < x.size(); ++i)
            if (! isSameValue (x.getReference (i), y.getReference (i)))
                return false;

        return true;
    }

    // The framework's comparison hands null to memcmp for empty blocks.
    if (a.isBinaryData() && b.isBinaryData())
    {
        const auto& x = *a.getBinaryData();
        const auto& y = *b.getBinaryData();
        return x.getSize() == y.getSize() && (x.isEmpty() || std::memcmp (x.getData(), y.getData(), x.getSize()) == 0);
    }

    if (a.isDouble() && b.isDouble())
    {
        const double x = a, y = b;
        return std::memcmp (&x, &y, sizeof x) == 0;
    }

    return a.isVoid() == b.isVoid() && a.isInt() == b.isInt() && a.isInt64() == b.isInt64() && a.isBool() == b.isBool()
           && a.isString() == b.isString() && a.isBinaryData() == b.isBinaryData() && a.isArray() == b.isArray()
           && a.isDouble() == b.isDouble() && a == b;
}

/** Same type and the same properties in the same order; children are not compared. */
inline bool hasSameRoot (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getType() != b.getType() || a.getNumProperties() != b.getNumProperties())
        return false;

    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);

        if (b.getPropertyName (i) != name || ! isSameValue (a[name], b[name]))
            return false;
    }

    return true;
}
} // namespace quorlin::test
