/*
 * Decodes base64 through a stream scoped so it finishes writing before the result returns.
 */
#include "editor/Base64Text.h"

Base64Text Base64Text::decode (const juce::String& text)
{
    Base64Text result;

    {
        juce::MemoryOutputStream out (result.bytes, false);
        result.complete = juce::Base64::convertFromBase64 (out, text);
    }

    return result;
}
