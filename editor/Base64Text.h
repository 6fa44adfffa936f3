#pragma once

#include <juce_core/juce_core.h>

/** The bytes of standard base64 text. The decoder works through groups of four characters and
    stops at the first group that is not valid (an incomplete last group included): `bytes` holds
    what the groups before it gave, and `complete` says whether the whole text decoded. Callers
    that write a file the user asked for refuse incomplete text; the dispatcher keeps the bytes. */
struct Base64Text
{
    juce::MemoryBlock bytes;
    bool complete = false;

    static Base64Text decode (const juce::String& text);
};
