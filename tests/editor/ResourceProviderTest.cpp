/*
 * These tests ask the editor's resource provider for URLs as the page would and compare each
 * answer with the embedded asset table, a WAV built from the processor's capture, or the loop
 * bytes of the window's snapshot. The small helpers build the expected bytes the same way the
 * production code is expected to. The last test calls the static shared provider, which needs no
 * open window, and requires it to match the window's answers for the page and its code and styles.
 * It must give nothing for any route that depends on a processor or a drop.
 */
#include "EditorTestSupport.h"
#include "editor/CaptureWav.h"

#include <BinaryData.h>

using namespace quorlin::test;

namespace
{
// Reads a named entry from the embedded asset table. The name must exist, since the pointer is
// used as returned.
std::vector<std::byte> assetBytes (const char* resourceName)
{
    int size = 0;
    const auto* data = reinterpret_cast<const std::byte*> (BinaryData::getNamedResource (resourceName, size));
    return { data, data + size };
}

std::vector<std::byte> bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::byte*> (block.getData());
    return { data, data + block.getSize() };
}

// Builds the expected WAV from the processor's own copy of the capture, so the served bytes can be
// compared byte for byte.
std::vector<std::byte> captureAsWav (const HalyardProcessor& p)
{
    std::vector<std::vector<float>> channels;
    double rate = 0.0;
    EXPECT_TRUE (p.getCaptureCopy (channels, rate));
    return makeWav16 (channels, rate);
}

// Pushes one stereo block in which the left channel is 0.25 × (i % 5) and the right is −0.5 × (i %
// 5); for example, frame 2 gives 0.5 and −1.0.
void feed (HalyardProcessor& p, int frames)
{
    auto block = makeBlock (2, frames, [] (int c, int i)
                            { return (c == 0 ? 0.25f : -0.5f) * (float) (i % 5); });
    process (p, block);
}

// A route and the asset it must be answered with. A null resource means the provider must give no
// answer.
struct AssetRoute
{
    const char* url;
    const char* resource; // nullptr: no resource
    const char* mimeType;
};

// A path is routed by its last part after the query is cut off, at any folder depth. Empty, "/",
// "//" and a query-only path all give the page itself. The match is exact, so a different case, an
// asset-table name used as a path, or a percent-escape gets nothing.
TEST (ResourceProvider, RoutesPathsToTheAssetTableByTheirLastPart)
{
    EditorRig rig;

    // The capture, restore and orrestapi rows show that these names are not in the asset table and
    // need their own state, which this test never sets up.
    const AssetRoute routes[] {
        { "/", "plugin_html", "text/html" },
        { "", "plugin_html", "text/html" },
        { "//", "plugin_html", "text/html" },
        { "/?theme=dark&tour=0", "plugin_html", "text/html" },
        { "/plugin.html", "plugin_html", "text/html" },
        { "/assets/plugin.html", "plugin_html", "text/html" },
        { "/a/b/c/plugin.html?x=1?y", "plugin_html", "text/html" },
        { "/assets/plugin-quorlin-CcCUJxA_.js", "pluginquorlinCcCUJxA__js", "text/javascript" },
        { "/assets/plugin-quorlin-CSMDh9yX.css", "pluginquorlinCSMDh9yX_css", "text/css" },
        { "/assets/logo-cropped-DhtTS-BP.png?v=2", "logocroppedDhtTSBP_png", "image/png" },
        { "/assets/selveth-71-DwNuI7ND.wav", "selveth71DwNuI7ND_wav", "audio/wav" },
        { "/assets/", nullptr, nullptr },
        { "/assets/nothing.png", nullptr, nullptr },
        { "/assets/plugin_html", nullptr, nullptr },
        { "/assets/PLUGIN.HTML", nullptr, nullptr },
        { "/assets/plugin%2Ehtml", nullptr, nullptr },
        { "/assets/capture.wav", nullptr, nullptr },
        { "/Capture.wav", nullptr, nullptr },
        { "/capture.wav?id=7", nullptr, nullptr },
        { "/restore.wav", nullptr, nullptr },
        { "/orrestapi", nullptr, nullptr },
        { "/ORRESTAPI/releases", nullptr, nullptr },
    };

    for (const auto& route : routes)
    {
        const auto answer = rig.request (route.url);

        if (route.resource == nullptr)
        {
            EXPECT_FALSE (answer.has_value()) << route.url;
            continue;
        }

        ASSERT_TRUE (answer.has_value()) << route.url;
        EXPECT_EQ (answer->mimeType, route.mimeType) << route.url;
        EXPECT_TRUE (answer->data == assetBytes (route.resource)) << route.url;
    }
}

// Audio fed before startCapture is not captured. Once the capture has started, each request serves
// everything captured so far as a 16-bit stereo WAV: a 44-byte header plus 4 bytes per frame.
TEST (ResourceProvider, ServesTheCaptureAsFarAsItHasCome)
{
    EditorRig rig;
    auto& p = rig.processor();

    // These 600 frames come before the capture and must not appear in it.
    feed (p, 600);
    EXPECT_FALSE (rig.request ("/capture.wav").has_value()) << "before any capture";

    p.startCapture();
    // A capture that has started but holds no frames yet still gets no answer.
    EXPECT_FALSE (rig.request ("/capture.wav").has_value()) << "started, no audio yet";

    feed (p, 700);
    const auto during = rig.request ("/capture.wav?id=0");
    ASSERT_TRUE (during.has_value());
    EXPECT_EQ (during->mimeType, "audio/wav");
    // 700 frames × 2 channels × 2 bytes = 2800, plus 44 header bytes, gives 2844.
    EXPECT_EQ (during->data.size(), 44u + 700u * 4u);
    EXPECT_TRUE (during->data == captureAsWav (p));

    // 300 more frames bring the capture to 1000. The 500 fed after stopCapture are left out, so 44
    // + 1000 × 4 = 4044 bytes.
    feed (p, 300);
    p.stopCapture();
    feed (p, 500);
    const auto after = rig.request ("//capture.wav?id=1");
    ASSERT_TRUE (after.has_value());
    EXPECT_EQ (after->data.size(), 44u + 1000u * 4u);
    EXPECT_TRUE (after->data == captureAsWav (p));
}

// /restore.wav serves the loop bytes held in the snapshot taken when the window opened, as they
// are, whether or not they form a WAV.
TEST (ResourceProvider, RestoreServesTheLoopBytesOfTheWindowsSnapshot)
{
    EditorRig rig;
    EXPECT_FALSE (rig.request ("/restore.wav").has_value());

    juce::MemoryBlock notAWav ("any bytes at all", 16);
    rig.processor().setSourceAudio ("Loop", 97.0, false, notAWav);
    // The rig's window was opened before this setter ran, so its snapshot holds no loop yet.
    EXPECT_FALSE (rig.request ("/restore.wav").has_value()) << "the open window keeps its own snapshot";

    rig.openEditor();
    // This change comes after openEditor, so it must not show up in what is served.
    rig.processor().setSourceAudio ("Other", 120.0, false, juce::MemoryBlock ("changed", 7));

    const auto answer = rig.request ("/restore.wav?id=3");
    ASSERT_TRUE (answer.has_value());
    EXPECT_EQ (answer->mimeType, "audio/wav");
    // The served bytes are those of notAWav, the loop in place when the window opened.
    EXPECT_TRUE (answer->data == bytesOf (notAWav));
}
} // namespace

// The static provider answers without a window, and for the page, its code, styles and images it
// gives the same type and bytes as a window does. Processor-dependent and drop routes, the starter
// loop and unknown names get nothing, even with a capture and a loop set.
TEST (ResourceProvider, AWaitingPageGetsWhatEveryWindowSharesAsTheWindowWouldAndNothingElse)
{
    EditorRig rig;
    rig.processor().startCapture();
    feed (rig.processor(), 700);
    rig.processor().setSourceAudio ("Loop", 97.0, false, juce::MemoryBlock ("loop bytes", 10));
    rig.openEditor();

    const std::pair<const char*, bool> routes[] {
        { "/", true },
        { "/?theme=dark&tour=0", true },
        { "/plugin.html", true },
        { "/assets/plugin-quorlin-CcCUJxA_.js", true },
        { "/assets/plugin-quorlin-CSMDh9yX.css", true },
        { "/assets/logo-cropped-DhtTS-BP.png?v=2", true },
        // A loop would be decoded and its fills built by a page nobody may open for hours.
        { "/assets/selveth-71-DwNuI7ND.wav", false },
        { "/capture.wav?id=0", false },
        { "/restore.wav", false },
        { "/dropped/0/plugin.html", false },
        { "/orrestapi/plugin.html", false },
        { "/orrestapi-root.json", false },
        { "/assets/nothing.png", false },
    };

    for (const auto& [url, shared] : routes)
    {
        // Called on the class and not through the rig's editor, so the answer cannot depend on
        // that window's state.
        const auto answer = HalyardEditor::provideSharedResource (url);
        ASSERT_EQ (answer.has_value(), shared) << url;

        if (! shared)
            continue;

        // The window's answer to the same URL is the reference the shared answer must equal.
        const auto windows = rig.request (url);
        ASSERT_TRUE (windows.has_value()) << url;
        EXPECT_EQ (answer->mimeType, windows->mimeType) << url;
        EXPECT_TRUE (answer->data == windows->data) << url;
    }
}
