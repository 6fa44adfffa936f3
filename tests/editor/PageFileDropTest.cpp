/*
 * These tests drive the editor's file-drag callbacks directly and check what the page is told and
 * what it can then fetch. A drag or drop is reported as hyFileDrag events carrying an over flag,
 * and a drop as one hyFileDrop event listing each file's name, media type and a path under
 * /dropped/. The editor's resource provider serves those paths, reading the file when it is
 * fetched. Only the most recent drop's paths resolve.
 */
#include "EditorTestSupport.h"

using namespace quorlin::test;

namespace
{
// Turns a served resource's bytes into text, for comparing with the file contents written in the
// test.
juce::String bodyOf (const webview::WebBrowserComponent::Resource& r)
{
    return { reinterpret_cast<const char*> (r.data.data()), r.data.size() };
}

// Enter, exit, enter and drop must give the highlight sequence true, false, true, false. Of the
// five dropped entries, only the regular files reach the page, in the order they were dropped.
TEST (PageFileDrop, ADesktopDropReachesThePageAsNamesAndFetchablePaths)
{
    ScratchHome home;
    EditorRig rig;
    const auto loop = home.root.getChildFile ("Loop - Tape.WAV");
    const auto notes = home.root.getChildFile ("beat.mid");
    const auto other = home.root.getChildFile ("readme");
    ASSERT_TRUE (loop.replaceWithText ("RIFF audio"));
    ASSERT_TRUE (notes.replaceWithText ("MThd"));
    ASSERT_TRUE (other.replaceWithText ("text"));

    // Each enter and exit sends its own hyFileDrag, and the drop below sends a further one with
    // over false.
    rig.editor->fileDragEnter ({ loop.getFullPathName() }, 10, 10);
    rig.editor->fileDragExit ({ loop.getFullPathName() });
    rig.editor->fileDragEnter ({ loop.getFullPathName() }, 10, 10);
    // The folder and the https address are mixed in among the files to show that they are filtered
    // out, not that the drop is refused.
    rig.editor->filesDropped ({ notes.getFullPathName(), home.root.getFullPathName(), "https://example.test/x.wav",
                                loop.getFullPathName(), other.getFullPathName() },
                              10, 10);

    std::vector<bool> over;
    for (const auto& e : rig.eventsNamed ("hyFileDrag"))
        over.push_back (e["over"]);
    EXPECT_EQ (over, (std::vector<bool> { true, false, true, false })) << "the drop ends the highlight too";

    const auto drops = rig.eventsNamed ("hyFileDrop");
    ASSERT_EQ (drops.size(), 1u);
    const auto* files = drops[0]["files"].getArray();
    ASSERT_NE (files, nullptr);
    ASSERT_EQ (files->size(), 3) << "files in their order; the folder and the address are left out";

    // The type comes from the extension regardless of case (".WAV" gives audio/wav). A name with
    // no known extension gets an empty type but is still listed and served.
    const std::tuple<const char*, const char*, const char*> expected[] {
        { "beat.mid", "audio/midi", "MThd" },
        { "Loop - Tape.WAV", "audio/wav", "RIFF audio" },
        { "readme", "", "text" },
    };

    for (int i = 0; i < 3; ++i)
    {
        const auto& [name, type, body] = expected[i];
        const auto& file = (*files)[i];
        EXPECT_EQ (file["name"].toString(), name);
        EXPECT_EQ (file["type"].toString(), type);

        const auto path = file["path"].toString();
        EXPECT_TRUE (path.startsWith ("/dropped/")) << path;
        // A query string after the path is ignored when the path is served.
        const auto resource = rig.request (path + "?v=1");
        ASSERT_TRUE (resource.has_value()) << path;
        EXPECT_EQ (bodyOf (*resource), body);
    }

    // The bare prefix names no dropped file, so it gets no answer.
    EXPECT_FALSE (rig.request ("/dropped/").has_value()) << "not a path of the drop";
}

// Each drop gets fresh paths, even for the same file, and the earlier drop's paths stop resolving.
TEST (PageFileDrop, OnlyTheLastDropsPathsAreServed)
{
    ScratchHome home;
    EditorRig rig;
    const auto loop = home.root.getChildFile ("a.wav");
    ASSERT_TRUE (loop.replaceWithText ("first"));

    rig.editor->filesDropped ({ loop.getFullPathName() }, 0, 0);
    rig.editor->filesDropped ({ loop.getFullPathName() }, 0, 0);
    const auto drops = rig.eventsNamed ("hyFileDrop");
    ASSERT_EQ (drops.size(), 2u);

    const auto earlier = drops[0]["files"][0]["path"].toString();
    const auto later = drops[1]["files"][0]["path"].toString();
    EXPECT_NE (earlier, later);
    // After the second drop, the first drop's path no longer gets an answer.
    EXPECT_FALSE (rig.request (earlier).has_value());
    ASSERT_TRUE (rig.request (later).has_value());

    // The served body follows the file on disk, so it shows the new text rather than what the file
    // held at drop time.
    ASSERT_TRUE (loop.replaceWithText ("changed since"));
    EXPECT_EQ (bodyOf (*rig.request (later)), "changed since") << "read when fetched";
    // Once the file is gone, its path gets no answer.
    ASSERT_TRUE (loop.deleteFile());
    EXPECT_FALSE (rig.request (later).has_value());
}
} // namespace
