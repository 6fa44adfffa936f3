#include "EditorTestSupport.h"

using namespace quorlin::test;

namespace
{
using Probe = HalyardEditorProbe;

struct ExportRig : EditorRig
{
    ScratchHome home;
    RecordingDesktop desktop;

    void setExport (const juce::String& filename, const juce::String& base64)
    {
        send ("{\"type\":\"exportState\",\"filename\":" + juce::JSON::toString (filename) + ",\"base64\":" + juce::JSON::toString (base64) + "}");
    }

    HalyardEditor::DragBar& bar() { return Probe::dragBar (*editor); }

    /** A press at (10, 10) and the mouse now at (10 + dx, 10 + dy). */
    juce::MouseEvent mouseAt (int dx, int dy)
    {
        const juce::Point<float> down (10.0f, 10.0f);
        const auto now = down + juce::Point<float> ((float) dx, (float) dy);
        return { juce::Desktop::getInstance().getMainMouseSource(), now, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &bar(), &bar(), juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1, dx != 0 || dy != 0 };
    }
};

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

TEST (ExportFiles, DownloadsTakeTheFirstFreeName)
{
    ExportRig rig;
    const auto folder = rig.home.downloads();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("song (3).wav").create());

    const std::pair<const char*, std::vector<const char*>> cases[] {
        { "Loop - Tape.wav", { "Loop - Tape.wav", "Loop - Tape2.wav", "Loop - Tape3.wav" } },
        { "Loop - Tape (fill).wav", { "Loop - Tape (fill).wav", "Loop - Tape (fill)(2).wav" } },
        { "song (3).wav", { "song (4).wav" } },
        { "take1.wav", { "take1.wav", "take1_2.wav" } },
        { "export.wav", { "export.wav", "export2.wav" } },
    };

    int serial = 0;
    for (const auto& [name, written] : cases)
    {
        for (const auto* expected : written)
        {
            const auto content = juce::String (++serial);
            HalyardEditor::writeDownload (bytesOf (content), name);
            EXPECT_EQ (contentsOf (folder.getChildFile (expected)), content) << name << " -> " << expected;
        }
    }
}

TEST (ExportFiles, DownloadsWriteNothingWithoutBytesFolderOrUsableName)
{
    ExportRig rig;

    HalyardEditor::writeDownload (bytesOf ("x"), "a.wav");
    EXPECT_FALSE (rig.home.downloads().exists()) << "the Downloads folder is never created";

    ASSERT_TRUE (rig.home.downloads().createDirectory());
    HalyardEditor::writeDownload ({}, "empty.wav");
    for (const auto* unusable : { "", ".", "..", "~x.wav" })
        HalyardEditor::writeDownload (bytesOf ("x"), unusable);

    EXPECT_EQ (rig.home.downloads().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (rig.home.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "nothing beside Downloads";
}

TEST (ExportFiles, DragFilesGoToTheDragFolderUnderTheirLegalName)
{
    ExportRig rig;

    const auto first = rig.editor->writeExportToTempFile ("a:b?.wav", base64Of ("one"));
    EXPECT_EQ (first, rig.home.dragFolder().getChildFile ("ab.wav"));
    EXPECT_EQ (contentsOf (first), "one");

    const auto second = rig.editor->writeExportToTempFile ("a:b?.wav", base64Of ("two"));
    EXPECT_EQ (second, first);
    EXPECT_EQ (contentsOf (second), "two");

    for (const auto& [name, base64] : { std::pair<const char*, juce::String> { "bad.wav", "not base64!" },
                                        { "cut.wav", "QUJ" },
                                        { "..", base64Of ("x") },
                                        { "~home.wav", base64Of ("x") },
                                        { "?", base64Of ("x") } })
        EXPECT_EQ (rig.editor->writeExportToTempFile (name, base64), juce::File()) << name;

    EXPECT_EQ (rig.home.dragFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

struct DialogCase
{
    const char* filename;
    const char* proposed;
    const char* pattern;
};

TEST (ExportFiles, SaveDialogProposesTheExportOnTheDesktop)
{
    const DialogCase cases[] {
        { "Loop - Tape.mid", "Loop - Tape.mid", "*.mid" },
        { "", "groove.mid", "*.mid" },
        { "groove", "groove", "*groove" },
        { "a.b.wav", "a.b.wav", "*.wav" },
    };

    for (const auto& c : cases)
    {
        ExportRig rig;
        rig.setExport (c.filename, base64Of ("bytes"));
        rig.editor->saveExportWithChooser();

        ASSERT_EQ (rig.desktop.dialogs.size(), 1u) << c.filename;
        const auto& dialog = rig.desktop.dialogs[0];
        EXPECT_EQ (dialog.title, "Save groove");
        EXPECT_EQ (dialog.proposed, juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getChildFile (c.proposed));
        EXPECT_EQ (dialog.pattern, c.pattern);
        EXPECT_EQ (dialog.flags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles);
    }
}

TEST (ExportFiles, SaveDialogWritesTheExportOfItsOwnLaunch)
{
    ExportRig rig;
    const auto chosen = rig.home.root.getChildFile ("chosen.mid");
    ASSERT_TRUE (chosen.replaceWithText ("old contents"));

    rig.setExport ("Loop - Tape.mid", base64Of ("first export"));
    rig.editor->saveExportWithChooser();
    rig.setExport ("Loop - Tape.mid", base64Of ("second export"));

    rig.desktop.dialogs[0].finish ({});
    EXPECT_EQ (contentsOf (chosen), "old contents") << "cancelled";

    rig.desktop.dialogs[0].finish (chosen);
    EXPECT_EQ (contentsOf (chosen), "first export") << "an existing file is replaced without a question";

    rig.setExport ("x.mid", "not base64!");
    rig.editor->saveExportWithChooser();
    rig.desktop.dialogs[1].finish (chosen);
    EXPECT_EQ (contentsOf (chosen), "first export") << "undecodable text writes nothing";

    rig.setExport ("x.mid", {});
    rig.editor->saveExportWithChooser();
    EXPECT_EQ (rig.desktop.dialogs.size(), 2u) << "no export, no dialog";
}

TEST (DragBar, ShortGesturesClickAndLongOnesDragWhenReady)
{
    ExportRig rig;
    auto& bar = rig.bar();

    bar.mouseDrag (rig.mouseAt (3, 4));
    bar.mouseUp (rig.mouseAt (3, 4));
    EXPECT_TRUE (rig.desktop.drags.empty()) << "not ready";
    EXPECT_TRUE (rig.desktop.dialogs.empty());
    bar.mouseUp (rig.mouseAt (1, 0));
    EXPECT_TRUE (rig.desktop.dialogs.empty()) << "a click on an idle strip does nothing";

    rig.setExport ("Loop - Tape.wav", base64Of ("audio"));

    bar.mouseDrag (rig.mouseAt (3, 3));
    EXPECT_TRUE (rig.desktop.drags.empty()) << "4.24 rounds to 4";
    bar.mouseUp (rig.mouseAt (3, 3));
    ASSERT_EQ (rig.desktop.dialogs.size(), 1u);

    bar.mouseDrag (rig.mouseAt (3, 4));
    ASSERT_EQ (rig.desktop.drags.size(), 1u);
    EXPECT_EQ (rig.desktop.drags[0], juce::StringArray (rig.home.dragFolder().getChildFile ("Loop - Tape.wav").getFullPathName()));
    EXPECT_EQ (contentsOf (rig.home.dragFolder().getChildFile ("Loop - Tape.wav")), "audio");

    bar.mouseDrag (rig.mouseAt (30, 4));
    bar.mouseUp (rig.mouseAt (0, 1));
    EXPECT_EQ (rig.desktop.drags.size(), 1u) << "one drag at a time";
    EXPECT_EQ (rig.desktop.dialogs.size(), 1u) << "no click while a drag runs";

    rig.desktop.dragEnds[0]();
    bar.mouseDrag (rig.mouseAt (0, 9));
    EXPECT_EQ (rig.desktop.drags.size(), 2u);
}

TEST (DragBar, NoDragForUndecodableExportsOrADragThatCannotStart)
{
    ExportRig rig;
    auto& bar = rig.bar();

    rig.setExport ("x.wav", "not base64!");
    bar.mouseDrag (rig.mouseAt (0, 8));
    EXPECT_TRUE (rig.desktop.drags.empty());

    rig.setExport ("x.wav", base64Of ("audio"));
    rig.desktop.dragsStart = false;
    bar.mouseDrag (rig.mouseAt (0, 8));
    rig.desktop.dragsStart = true;
    bar.mouseDrag (rig.mouseAt (0, 9));
    EXPECT_EQ (rig.desktop.drags.size(), 2u) << "a drag that never started leaves the strip free";
}

TEST (DragBar, LookAndCursorFollowReadiness)
{
    ExportRig rig;
    auto& bar = rig.bar();
    bar.setSize (400, 34);

    const auto render = [&bar]
    {
        juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
        juce::Graphics g (image);
        bar.paint (g);
        return image;
    };

    auto idle = render();
    EXPECT_EQ (idle.getPixelAt (200, 2).getARGB(), 0xff141210u);
    EXPECT_TRUE (bar.getMouseCursor() == juce::MouseCursor::NormalCursor);

    bar.mouseEnter (rig.mouseAt (0, 0));
    EXPECT_EQ (render().getPixelAt (200, 2).getARGB(), 0xff141210u) << "hovering an idle strip changes nothing";

    rig.setExport ("Loop - Tape.wav", base64Of ("audio"));
    EXPECT_NE (render().getPixelAt (200, 2).getARGB(), 0xff141210u) << "the hover wash";
    EXPECT_TRUE (bar.getMouseCursor() == juce::MouseCursor::DraggingHandCursor);

    bar.mouseExit (rig.mouseAt (0, 0));
    EXPECT_EQ (render().getPixelAt (200, 2).getARGB(), 0xff141210u);
}
} // namespace
