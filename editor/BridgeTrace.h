#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

/** One line per page message the window handles and per capture it serves, appended to the
    file that the environment variable QUORLIN_BRIDGE_TRACE names when the window opens (an
    absolute path; anything else writes nothing). It lets a check that drives the plug-in from
    outside, as a host, see what the page asked for; message thread only.

    Line: <monotonic ms> <instance> <what> [fields], fields separated by tabs. */
class BridgeTrace
{
public:
    BridgeTrace();

    void pageMessage (const void* instance, const juce::var& message) const;
    /** The capture's length in seconds and its rate, as its 16-bit WAV header gives them. */
    void captureServed (const void* instance, const std::vector<std::byte>& wav, double milliseconds) const;

private:
    void append (const void* instance, const juce::StringArray& fields) const;

    const juce::File file;
};
