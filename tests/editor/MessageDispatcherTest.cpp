/*
 * These tests feed JSON payloads to the editor as the page would, through the rig's send, and
 * check three things: what the processor then holds, what the recording desktop was asked to do,
 * and which events went back to the page. Each test builds a fresh DispatchRig, so no state
 * carries from one test to the next. Together they pin which type names are dispatched, how
 * missing or mistyped members are converted, and when a restore is offered.
 */
#include "EditorTestSupport.h"

using namespace quorlin::test;

namespace
{
using Probe = HalyardEditorProbe;

// Adds a scratch home and a recording desktop to the editor rig, so that downloads, dialogs and
// opened addresses can be checked without touching the real desktop.
struct DispatchRig : EditorRig
{
    // The downloadExport test creates its downloads folder inside this home and reads the written
    // files back from it.
    ScratchHome home;
    // Collects the dialogs and opened URLs that messages cause, for the tests to count and
    // compare.
    RecordingDesktop desktop;

    // Both readers go through the probe and return the export the editor holds right now, so each
    // check sees the effect of the last exportState, saveExport or downloadExport.
    const juce::String& filename() { return Probe::exportFilename (*editor); }
    const juce::String& base64() { return Probe::exportBase64 (*editor); }
};

// Dispatch matches the type text exactly. A different case, a trailing space, a non-object
// payload, a non-string type or a lowercase "uistate" must change nothing.
TEST (MessageDispatcher, IgnoresAnythingButTheExactTypeNames)
{
    DispatchRig rig;
    rig.processor().setUiState ("kept");

    // Lowercase "uistate" is refused even though it carries a json member. That shows the name is
    // compared with case, not merely checked for the member.
    for (const auto* payload : { R"({"type":"Ready"})", R"({"type":"READY"})", R"({"type":"ready "})", R"({})",
                                 R"(42)", R"("ready")", R"(null)", R"([{"type":"ready"}])", R"({"type":1})",
                                 R"({"type":"uistate","json":"x"})", R"({"type":null,"json":"x"})" })
        rig.send (payload);

    // The three checks together show that none of the payloads was answered, stored or started a
    // capture.
    EXPECT_TRUE (rig.events.empty());
    EXPECT_EQ (rig.processor().getSourceSnapshot().uiState, "kept");
    EXPECT_FALSE (rig.processor().capturing.load());

    // The payload itself is valid, so only the event id it arrives under keeps it from the
    // dispatcher.
    HalyardEditorProbe::webView (*rig.editor).deliverPageMessage (R"({"eventId":"hyToNativeX","payload":{"type":"startCapture"}})");
    EXPECT_FALSE (rig.processor().capturing.load()) << "another event id reaches no code";
}

// Each ready gets its own reply, and members beyond type do not stop the match.
TEST (MessageDispatcher, ReadyAnswersWithTheCaptureStateEachTime)
{
    DispatchRig rig;
    rig.send (R"({"type":"ready"})");
    rig.send (R"({"type":"ready","extra":true})");

    ASSERT_EQ (rig.events.size(), 2u);
    EXPECT_EQ (rig.events[0].id, "hyFromNative");
    EXPECT_EQ (rig.events[1].id, "hyFromNative");
}

// One row per restore scenario: the stored ui state, the demo flag, the loop bytes, and whether a
// hyRestore is expected after ready.
struct RestoreCase
{
    const char* name;
    const char* uiState;
    bool demo;
    juce::MemoryBlock wav;
    bool restores;
};

// A restore is offered only when the ui state is not empty and there is a loop, either the starter
// loop (demo) or file bytes. So "state without loop" and "loop without state" send none.
TEST (MessageDispatcher, ReadySendsRestoreOnlyForAStateWithALoop)
{
    const RestoreCase cases[] {
        { "state and starter loop", "{\"bar\":2}", true, {}, true },
        { "state and loop bytes", "{\"bar\":3}", false, juce::MemoryBlock ("RIFF", 4), true },
        { "state without loop", "{\"bar\":4}", false, {}, false },
        { "loop without state", "", true, {}, false },
    };

    for (const auto& c : cases)
    {
        DispatchRig rig;
        rig.processor().setUiState (c.uiState);
        rig.processor().setSourceAudio ("Dusty Break", 93.5, c.demo, c.wav);
        // Opening the editor here takes the snapshot that later readies read from. The setters
        // above must therefore run first.
        rig.openEditor();

        // What the page stores after the window opened is for the next window.
        rig.send (R"({"type":"uiState","json":"later"})");
        rig.send (R"({"type":"ready"})");
        rig.send (R"({"type":"ready"})");

        if (! c.restores)
        {
            EXPECT_EQ (rig.eventsNamed ("hyRestore").size(), 0u) << c.name;
            continue;
        }

        // Each ready yields a hyFromNative followed by a hyRestore, so two readies give four
        // events in that order.
        ASSERT_EQ (rig.events.size(), 4u) << c.name;
        EXPECT_EQ (rig.events[0].id, "hyFromNative");
        EXPECT_EQ (rig.events[1].id, "hyRestore");
        EXPECT_EQ (rig.events[2].id, "hyFromNative");
        // The second restore equals the first even though "later" was stored in between, which
        // shows that both come from the snapshot taken when the window opened.
        EXPECT_EQ (rig.events[3].json, rig.events[1].json);
        const auto restore = juce::JSON::parse (rig.events[1].json);
        // Exactly these members are expected; the loop bytes themselves are not in the message.
        EXPECT_EQ (memberNames (restore), juce::StringArray ({ "uiState", "name", "bpm", "demo" })) << c.name;
        EXPECT_EQ (restore["uiState"].toString(), c.uiState) << c.name;
        EXPECT_EQ (restore["name"].toString(), "Dusty Break") << c.name;
        EXPECT_EQ ((double) restore["bpm"], 93.5) << c.name;
        EXPECT_EQ ((bool) restore["demo"], c.demo) << c.name;
    }
}

// A json member that is a string is stored verbatim, a number is stored as its text ("42"), and
// null or a missing member stores an empty string. The source name stays "Kept" in every case.
TEST (MessageDispatcher, UiStateStoresTheTextOrItsConversion)
{
    const std::pair<const char*, const char*> cases[] {
        { R"({"type":"uiState","json":"{\"a\":1}"})", "{\"a\":1}" },
        { R"({"type":"uiState","json":42})", "42" },
        { R"({"type":"uiState","json":null})", "" },
        { R"({"type":"uiState"})", "" },
    };

    for (const auto& [payload, stored] : cases)
    {
        DispatchRig rig;
        rig.processor().setSourceAudio ("Kept", 101.0, true, {});
        rig.processor().setUiState ("before");
        rig.send (payload);

        const auto record = rig.processor().getSourceSnapshot();
        EXPECT_EQ (record.uiState, stored) << payload;
        EXPECT_EQ (record.name, "Kept") << payload;
    }
}

TEST (MessageDispatcher, SourceAudioDecodesBytesOnlyForAFileLoop)
{
    struct Case
    {
        juce::String payload;
        juce::String name;
        double bpm;
        bool demo;
        juce::String bytes;
    };

    // The second row sends bytes with demo true and expects none stored, so bytes are decoded only
    // for a file loop. The last row pins what a body with characters outside the base64 alphabet
    // leaves.
    const Case cases[] {
        { R"({"type":"sourceAudio","name":"Beat","bpm":128.5,"demo":false,"wavBase64":")" + base64Of ("RIFF-bytes") + "\"}", "Beat", 128.5, false, "RIFF-bytes" },
        { R"({"type":"sourceAudio","name":"Starter","bpm":105,"demo":true,"wavBase64":")" + base64Of ("ignored") + "\"}", "Starter", 105.0, true, "" },
        { R"({"type":"sourceAudio","name":"NoBytes","demo":false})", "NoBytes", 0.0, false, "" },
        { R"({"type":"sourceAudio"})", "", 0.0, false, "" },
        { R"({"type":"sourceAudio","name":7,"bpm":"97.25","demo":null,"wavBase64":null})", "7", 97.25, false, "" },
        { R"({"type":"sourceAudio","wavBase64":"QUJD$$$$REVG"})", "", 0.0, false, "ABC" },
    };

    for (const auto& c : cases)
    {
        DispatchRig rig;
        rig.processor().setUiState ("untouched");
        rig.send (c.payload);

        const auto record = rig.processor().getSourceSnapshot();
        EXPECT_EQ (record.name, c.name) << c.payload;
        EXPECT_EQ (record.bpm, c.bpm) << c.payload;
        EXPECT_EQ (record.demo, c.demo) << c.payload;
        EXPECT_EQ (record.wav.toString(), c.bytes) << c.payload;
        EXPECT_EQ (record.uiState, "untouched");
    }
}

// The processor's capturing flag is the only state these two messages touch here.
TEST (MessageDispatcher, CaptureMessagesStartAndStopTheProcessor)
{
    DispatchRig rig;
    rig.send (R"({"type":"startCapture"})");
    EXPECT_TRUE (rig.processor().capturing.load());
    rig.send (R"({"type":"stopCapture"})");
    EXPECT_FALSE (rig.processor().capturing.load());
}

// exportState replaces both the filename and the base64, leaving a missing member empty.
// dragExport and saveExport act on the held export and keep what they are not given.
TEST (MessageDispatcher, ExportStateReplacesBothHalvesAndDragExportKeepsMissingOnes)
{
    DispatchRig rig;

    // exportState alone opens no dialog; it only sets what later export messages act on.
    rig.send (R"({"type":"exportState","filename":"Loop - Tape.wav","base64":"UklGRg=="})");
    EXPECT_EQ (rig.filename(), "Loop - Tape.wav");
    EXPECT_EQ (rig.base64(), "UklGRg==");
    EXPECT_TRUE (rig.desktop.dialogs.empty());

    // The one recorded request proposes a file named after the held export, and the held bytes
    // stay as they were.
    rig.send (R"({"type":"dragExport"})");
    ASSERT_EQ (rig.desktop.dialogs.size(), 1u);
    EXPECT_EQ (rig.desktop.dialogs[0].proposed.getFileName(), "Loop - Tape.wav");
    EXPECT_EQ (rig.base64(), "UklGRg==");

    // A saveExport with a filename replaces only the name, and the held base64 stays.
    rig.send (R"({"type":"saveExport","filename":"Other.mid"})");
    ASSERT_EQ (rig.desktop.dialogs.size(), 2u);
    EXPECT_EQ (rig.filename(), "Other.mid");
    EXPECT_EQ (rig.base64(), "UklGRg==");

    // With no base64 member, the held bytes become empty rather than keeping the earlier value.
    rig.send (R"({"type":"exportState","filename":"only a name"})");
    EXPECT_EQ (rig.filename(), "only a name");
    EXPECT_EQ (rig.base64(), "");

    rig.send (R"({"type":"exportState"})");
    EXPECT_EQ (rig.filename(), "");
    EXPECT_EQ (rig.base64(), "");

    // At this point the held base64 is empty, so no dialog is recorded and the count stays at two.
    rig.send (R"({"type":"saveExport","filename":null})");
    EXPECT_EQ (rig.desktop.dialogs.size(), 2u) << "nothing to save, no dialog";
}

// downloadExport writes its own base64 into the downloads folder and never replaces the export
// held for drag and save.
TEST (MessageDispatcher, DownloadExportWritesALegalNameAndLeavesTheExportAlone)
{
    DispatchRig rig;
    ASSERT_TRUE (rig.home.downloads().createDirectory());
    rig.send (R"({"type":"exportState","filename":"kept.wav","base64":"S0VQVA=="})");

    // With no filename, the file is written as "export.wav".
    rig.send (R"({"type":"downloadExport","base64":")" + base64Of ("first") + "\"}");
    // The ':' and '?' are dropped from the name, so "a:b?.wav" is written as "ab.wav".
    rig.send (R"({"type":"downloadExport","filename":"a:b?.wav","base64":")" + base64Of ("second") + "\"}");
    // With no base64, no file is created under the given name.
    rig.send (R"({"type":"downloadExport","filename":"empty.wav"})");

    EXPECT_EQ (contentsOf (rig.home.downloads().getChildFile ("export.wav")), "first");
    EXPECT_EQ (contentsOf (rig.home.downloads().getChildFile ("ab.wav")), "second");
    EXPECT_FALSE (rig.home.downloads().getChildFile ("empty.wav").exists());
    EXPECT_EQ (rig.filename(), "kept.wav");
    EXPECT_EQ (rig.base64(), "S0VQVA==");
}

TEST (MessageDispatcher, OpenExternalOpensOnlyHttpsAddresses)
{
    DispatchRig rig;

    // Each address is spliced into the payload as a JSON string, so the empty one arrives as ""
    // and not as a missing member.
    for (const auto* url : { "http://example.test/", "HTTPS://example.test/", " https://example.test/", "javascript:alert(1)", "" })
        rig.send (R"({"type":"openExternal","url":")" + juce::String (url) + "\"}");
    rig.send (R"({"type":"openExternal"})");
    EXPECT_TRUE (rig.desktop.openedUrls.isEmpty());

    rig.send (R"({"type":"openExternal","url":"https://example.test/label?id=4"})");
    EXPECT_EQ (rig.desktop.openedUrls, juce::StringArray ("https://example.test/label?id=4"));
}
} // namespace
