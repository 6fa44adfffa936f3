#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace webview::flatjson
{

/** What juce::JSON::parse makes of a page message, read without its copy of every character
    into a growing stream: an object whose values are strings of printable ASCII without
    escapes, or such objects, written without spaces as the page writes them. An export's
    base64 is megabytes of such a string. Anything else is none, for juce::JSON::parse. */
std::optional<juce::var> parse (const juce::String& text);

} // namespace webview::flatjson
