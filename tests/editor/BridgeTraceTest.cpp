/*
 * Checks that the bridge trace writes nothing when its environment variable is unset or holds a
 * relative path, and otherwise adds one line for each page message and each served capture. Each
 * line starts with a positive time, then the instance address in hex, then the message's fields
 * separated by tabs.
 */
#include "editor/BridgeTrace.h"
#include "editor/CaptureWav.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** Points the trace at a file of its own for its lifetime, or at nothing. */
struct ScopedTraceFile
{
    // An empty path unsets the variable, which turns the trace off. The destructor always unsets
    // it, so later tests run without a trace.
    explicit ScopedTraceFile (const juce::String& path)
    {
        if (path.isEmpty())
            unsetenv ("QUORLIN_BRIDGE_TRACE");
        else
            setenv ("QUORLIN_BRIDGE_TRACE", path.toRawUTF8(), 1);
    }

    ~ScopedTraceFile() { unsetenv ("QUORLIN_BRIDGE_TRACE"); }
};

juce::var message (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    // The var takes ownership and keeps the object alive through its reference count.
    auto* o = new juce::DynamicObject();

    for (const auto& [name, value] : members)
        o->setProperty (name, value);

    return juce::var (o);
}
} // namespace

TEST (BridgeTrace, WritesALinePerMessageAndCaptureOnlyWhenAsked)
{
    const juce::TemporaryFile file (".txt");
    int instance = 0;

    {
        const ScopedTraceFile off ({});
        BridgeTrace().pageMessage (&instance, message ({ { "type", "startCapture" } }));
    }
    {
        const ScopedTraceFile relative ("trace.txt");
        BridgeTrace().pageMessage (&instance, message ({ { "type", "startCapture" } }));
        // A relative path must not create a file in the working directory.
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("trace.txt").exists());
    }
    {
        const ScopedTraceFile on (file.getFile().getFullPathName());
        BridgeTrace().pageMessage (&instance, message ({ { "type", "stopCapture" } }));
        BridgeTrace().pageMessage (&instance, message ({ { "type", "exportState" }, { "filename", "Loop - Run.wav" }, { "base64", "UklGRg==" } }));
        // A message that is not an object still writes a line, with nothing after the tag and its
        // space.
        BridgeTrace().pageMessage (&instance, juce::var (3));
        // 66150 frames at 44100 Hz make 1.5 seconds, which the capture line prints as 1.5000, next
        // to the rate and the 12.5 passed in.
        const auto wav = makeWav16 ({ std::vector<float> (66150), std::vector<float> (66150) }, 44100.0);
        BridgeTrace().captureServed (&instance, wav, 12.5);
    }

    juce::StringArray lines;
    file.getFile().readLines (lines);
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 4);

    const auto tag = juce::String::toHexString ((juce::pointer_sized_int) &instance);
    // The exportState line shows the file name and 8, the length of the base64 text, in place of
    // the data itself.
    const juce::StringArray expected { "stopCapture", "exportState\tLoop - Run.wav\t8", "", "capture.wav\t1.5000\t44100\t12.500" };

    for (int i = 0; i < lines.size(); ++i)
    {
        EXPECT_GT (lines[i].upToFirstOccurrenceOf (" ", false, false).getDoubleValue(), 0.0) << lines[i];
        EXPECT_EQ (lines[i].fromFirstOccurrenceOf (" ", false, false), tag + " " + expected[i]);
    }
}
