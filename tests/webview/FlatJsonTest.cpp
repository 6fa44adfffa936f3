#include "platform/webview/FlatJson.h"

#include <gtest/gtest.h>

namespace
{
juce::String exportMessage()
{
    return R"({"eventId":"hyToNative","payload":{"type":"exportState","filename":"DAW capture 1 - Snare roll.wav","base64":")"
           + juce::String::repeatedString ("UklGRg+/", 4096) + "\"}}";
}

/** Objects inside each other, as many as asked, around one string. */
juce::String nested (int objects)
{
    return juce::String::repeatedString (R"({"a":)", objects - 1) + R"({"a":"deep")" + juce::String::repeatedString ("}", objects);
}
} // namespace

// Whatever the quick reader takes, it reads as the framework does; what it leaves, the
// framework reads. It must take the page's own plain messages, the export above all.
TEST (FlatJson, ReadsWhatItTakesAsTheFrameworkDoes)
{
    struct Case
    {
        juce::String text;
        bool taken;
    };
    const Case cases[] = {
        { exportMessage(), true },
        { R"({"eventId":"hyToNative","payload":{"type":"stopCapture"}})", true },
        { "{}", true },
        { R"({"a":{},"b":""})", true },
        { R"({"a":"1","b":"2","a":"3"})", true },
        { nested (9), true },
        { nested (10), false },
        { R"({"bpm":105})", false },
        { R"({"demo":true})", false },
        { R"({"list":["a"]})", false },
        { R"({"json":"{\"theme\":\"dark\"}"})", false },
        { juce::String::fromUTF8 (u8R"({"name":"loop · 4 bars"})"), false },
        { R"({ "a":"b"})", false },
        { R"({"a" :"b"})", false },
        { R"({"a":"b"} )", false },
        { R"({"a":"b"}trailing)", false },
        { R"({"":"b"})", false },
        { R"({"a":"b",})", false },
        { R"({"a""b"})", false },
        { R"({"a":"b")", false },
        { R"({"a":"b)", false },
        { "[]", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        const auto quick = webview::flatjson::parse (c.text);
        EXPECT_EQ (quick.has_value(), c.taken) << c.text.substring (0, 80);

        if (quick)
            EXPECT_EQ (juce::JSON::toString (*quick, true), juce::JSON::toString (juce::JSON::parse (c.text), true)) << c.text.substring (0, 80);
    }
}
