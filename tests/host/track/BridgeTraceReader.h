#pragma once

#include "tests/support/MessagePump.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

/** Reads the lines that the plug-in's windows append to the bridge trace file: what each
    page asked of its processor, and when (the monotonic clock, in ms). */
class BridgeTraceReader
{
public:
    struct Line
    {
        double ms = 0;
        juce::String instance, what;
        juce::StringArray fields;
    };

    explicit BridgeTraceReader (juce::File f) : file (std::move (f)) {}

    /** Index of the next line still to come: a mark to wait from. */
    size_t mark()
    {
        refresh();
        return lines.size();
    }

    std::optional<Line> find (size_t from, const std::function<bool (const Line&)>& wanted)
    {
        refresh();

        for (auto i = from; i < lines.size(); ++i)
            if (wanted (lines[i]))
                return lines[i];

        return std::nullopt;
    }

    /** The first line from the mark on that is wanted, waiting for it while the messages run. */
    std::optional<Line> waitFor (size_t from, const std::function<bool (const Line&)>& wanted, juce::uint32 timeoutMs)
    {
        std::optional<Line> found;
        quorlin::test::pumpUntil ([&]
                                  { return (found = find (from, wanted)).has_value(); },
                                  timeoutMs);
        return found;
    }

    std::optional<Line> waitFor (size_t from, const juce::String& instance, const juce::String& what, juce::uint32 timeoutMs)
    {
        return waitFor (
            from, [&] (const Line& l)
            { return l.instance == instance && l.what == what; },
            timeoutMs);
    }

    std::vector<Line> all (size_t from, const std::function<bool (const Line&)>& wanted)
    {
        refresh();
        std::vector<Line> found;

        for (auto i = from; i < lines.size(); ++i)
            if (wanted (lines[i]))
                found.push_back (lines[i]);

        return found;
    }

private:
    void refresh()
    {
        // A line is complete once its newline is there; the writer may be half-way through the last.
        const auto text = file.loadFileAsString().upToLastOccurrenceOf ("\n", false, false);
        lines.clear();

        for (const auto& raw : juce::StringArray::fromLines (text))
        {
            if (raw.isEmpty())
                continue;

            Line line;
            line.ms = raw.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
            const auto rest = raw.fromFirstOccurrenceOf (" ", false, false);
            line.instance = rest.upToFirstOccurrenceOf (" ", false, false);
            line.fields = split (rest.fromFirstOccurrenceOf (" ", false, false));
            line.what = line.fields[0];
            line.fields.remove (0);
            lines.push_back (line);
        }
    }

    /** Tab-separated fields, empty ones kept. */
    static juce::StringArray split (juce::String text)
    {
        juce::StringArray fields;

        for (auto tab = text.indexOfChar ('\t'); tab >= 0; tab = text.indexOfChar ('\t'))
        {
            fields.add (text.substring (0, tab));
            text = text.substring (tab + 1);
        }

        fields.add (text);
        return fields;
    }

    juce::File file;
    std::vector<Line> lines;
};
