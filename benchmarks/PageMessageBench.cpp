// Time for the editor to read an export message from the page (the bridge's JSON envelope
// around the file's base64): the framework's JSON parser against the quick reader of plain
// messages that the web view tries first, in the same run. It runs on the message thread
// each time the page hands over a new export.
#include "benchmarks/MedianTime.h"
#include "platform/webview/FlatJson.h"

#include <cstdio>

int main()
{
    constexpr int runs = 15;
    bool same = true;

    // A two-bar export at 48 kHz (about 100 BPM) as 24-bit stereo, and as 32-bit float four bars long.
    for (const int fileBytes : { 1'382'400, 7'372'800 })
    {
        juce::MemoryBlock file ((size_t) fileBytes);
        juce::Random random (7);
        random.fillBitsRandomly (file.getData(), file.getSize());
        const auto message = R"({"eventId":"hyToNative","payload":{"type":"exportState","filename":"DAW capture 1 - Snare roll.wav","base64":")"
                             + file.toBase64Encoding() + "\"}}";

        const auto framework = medianMs (runs, [&]
                                         { same &= juce::JSON::parse (message).isObject(); });
        const auto quick = medianMs (runs, [&]
                                     { same &= webview::flatjson::parse (message).has_value(); });
        same &= juce::JSON::toString (juce::JSON::parse (message), true) == juce::JSON::toString (*webview::flatjson::parse (message), true);

        std::printf ("export message of %d characters (a %d-byte file), load average %s\n", message.length(), fileBytes,
                     juce::File ("/proc/loadavg").loadFileAsString().trim().toRawUTF8());
        std::printf ("  juce::JSON::parse      %8.2f ms\n", framework);
        std::printf ("  flatjson::parse        %8.2f ms  (%.1fx faster)\n", quick, framework / quick);
    }

    return same ? 0 : 1;
}
