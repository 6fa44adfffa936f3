/*
 * Drives the editor's three ways of turning an export into a file (a download, the save dialog, a
 * drag) and the drag strip, through an editor rig extended with a scratch home and a recording
 * desktop, so files land under a temporary home and dialogs and drags are recorded rather than
 * shown. setExport hands the editor an exportState message with a filename and base64 bytes, and
 * later saves and drags use whatever that message left. Failure tests wrap one write in a scoped
 * obstacle, check that the old file and folder are untouched and that the strip shows why, then
 * repeat the write unobstructed. Painting tests render the strip into an image and compare pixels.
 */
#include "EditorTestSupport.h"
#include "tests/support/MessagePump.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorlin::test;

namespace
{
using Probe = HalyardEditorProbe;

// Both members live as long as the rig, so each test gets its own home and its own record of
// dialogs and drags.
struct ExportRig : EditorRig
{
    ScratchHome home;
    RecordingDesktop desktop;

    void setExport (const juce::String& filename, const juce::String& base64)
    {
        // JSON::toString quotes and escapes both values, so names with quotes or slashes arrive
        // exactly as written.
        send ("{\"type\":\"exportState\",\"filename\":" + juce::JSON::toString (filename) + ",\"base64\":" + juce::JSON::toString (base64) + "}");
    }

    HalyardEditor::DragBar& bar() { return Probe::dragBar (*editor); }
    ExportHandOff& exports() { return Probe::exports (*editor); }

    /** A press at (10, 10) and the mouse now at (10 + dx, 10 + dy). */
    juce::MouseEvent mouseAt (int dx, int dy)
    {
        const juce::Point<float> down (10.0f, 10.0f);
        const auto now = down + juce::Point<float> ((float) dx, (float) dy);
        // The last argument says whether the mouse has moved since the press, so mouseAt(0, 0) is
        // a press that has not moved; both event and press originate at the strip.
        return { juce::Desktop::getInstance().getMainMouseSource(), now, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &bar(), &bar(), juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1, dx != 0 || dy != 0 };
    }
};

juce::MemoryBlock bytesOf (const juce::String& text)
{
    // Only the UTF-8 bytes, with no terminator, so a written file holds exactly the text.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

unsigned modeOf (const juce::File& f)
{
    struct stat info
    {
    };
    // Keeps only the permission bits and returns 0 when stat fails, so a missing file reads as
    // mode 0.
    return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 0777u) : 0u;
}

TEST (ExportFiles, DownloadsTakeTheFirstFreeName)
{
    ExportRig rig;
    const auto folder = rig.home.downloads();
    ASSERT_TRUE (folder.createDirectory());
    // An existing "song (3).wav" makes that case's only write go to the next number.
    ASSERT_TRUE (folder.getChildFile ("song (3).wav").create());

    // Each name is written once per listed result, in order: a plain stem gets a bare number
    // (Tape2, Tape3), a stem ending in ")" gets "(2)", a trailing "(3)" that is taken becomes
    // "(4)", and a stem ending in a digit gets "_2".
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
            // Each write carries its own number (1, 2, 3, ...), so a file holding its own number
            // shows that nothing earlier was overwritten.
            const auto content = juce::String (++serial);
            rig.exports().writeDownload (bytesOf (content), name);
            EXPECT_EQ (contentsOf (folder.getChildFile (expected)), content) << name << " -> " << expected;
        }
    }
}

TEST (ExportFiles, DownloadsWriteNothingWithoutBytesFolderOrUsableName)
{
    ExportRig rig;

    // Without a Downloads folder the write is dropped and no folder is made for it.
    rig.exports().writeDownload (bytesOf ("x"), "a.wav");
    EXPECT_FALSE (rig.home.downloads().exists()) << "the Downloads folder is never created";

    ASSERT_TRUE (rig.home.downloads().createDirectory());
    // Empty bytes are refused, as are names that are empty, a dot, two dots, or begin with a
    // tilde.
    rig.exports().writeDownload ({}, "empty.wav");
    for (const auto* unusable : { "", ".", "..", "~x.wav" })
        rig.exports().writeDownload (bytesOf ("x"), unusable);

    EXPECT_EQ (rig.home.downloads().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // Downloads is the home's only child, so no refused write landed somewhere else.
    EXPECT_EQ (rig.home.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "nothing beside Downloads";
}

TEST (ExportFiles, DownloadsGoWhereTheUserDirsFileSays)
{
    ExportRig rig;
    const auto named = rig.home.root.getChildFile ("Incoming files");
    ASSERT_TRUE (named.createDirectory());
    ASSERT_TRUE (rig.home.downloads().createDirectory());

    // The first download entry names a folder that doesn't exist and the second an existing one
    // with a space in its name; the file must land in the second.
    rig.home.nameUserDirs ("# written by the desktop\n"
                           "XDG_DOWNLOAD_DIR=\"$HOME/Elsewhere\"\n"
                           "XDG_DOWNLOAD_DIR=\"$HOME/Incoming files\"\n"
                           "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    rig.exports().writeDownload (bytesOf ("named"), "a.wav");
    EXPECT_EQ (contentsOf (named.getChildFile ("a.wav")), "named") << "the last assignment wins";

    rig.home.nameUserDirs ("XDG_DOWNLOAD_DIR=\"" + named.getFullPathName() + "\"\n");
    rig.exports().writeDownload (bytesOf ("absolute"), "b.wav");
    EXPECT_EQ (contentsOf (named.getChildFile ("b.wav")), "absolute");

    // Only "$HOME/…" and absolute paths count: anything else falls back to ~/Downloads.
    rig.home.nameUserDirs ("XDG_DOWNLOAD_DIR=\"$(touch " + rig.home.root.getChildFile ("ran").getFullPathName() + ")\"\n");
    rig.exports().writeDownload (bytesOf ("fallback"), "c.wav");
    EXPECT_EQ (contentsOf (rig.home.downloads().getChildFile ("c.wav")), "fallback");
    // The value is never run through a shell: no "ran" file appears.
    EXPECT_FALSE (rig.home.root.getChildFile ("ran").exists());
}

TEST (ExportFiles, DragFilesGoToTheDragFolderUnderTheirLegalName)
{
    ExportRig rig;

    // Characters a file name can't hold are dropped, so "a:b?.wav" becomes "ab.wav" in the drag
    // folder.
    const auto first = rig.exports().writeExportToTempFile ("a:b?.wav", base64Of ("one"));
    EXPECT_EQ (first, rig.home.dragFolder().getChildFile ("ab.wav"));
    EXPECT_EQ (contentsOf (first), "one");
    EXPECT_EQ (modeOf (first.getParentDirectory()), 0700) << "the drag folder is the user's alone";

    // The same name reuses the same path and replaces its bytes rather than taking a numbered
    // name.
    const auto second = rig.exports().writeExportToTempFile ("a:b?.wav", base64Of ("two"));
    EXPECT_EQ (second, first);
    EXPECT_EQ (contentsOf (second), "two");

    const auto longName = juce::String::repeatedString ("x", 200);
    // A long name is cut to 128 characters: 124 x's plus ".wav" when the extension is kept; an
    // extension too long to keep is dropped and the stem alone is cut to 128.
    const std::pair<juce::String, juce::String> legalNames[] {
        { "\"#@,;:<>*^|?\\/take.wav", "take.wav" },
        { longName + ".wav", longName.substring (0, 124) + ".wav" },
        { longName + ".averylongext", longName.substring (0, 128) },
    };

    for (const auto& [name, legal] : legalNames)
        EXPECT_EQ (rig.exports().writeExportToTempFile (name, base64Of ("x")).getFileName(), legal) << name;

    // Base64 that doesn't decode, text three characters long, and names left empty, dotted,
    // tilde-led or wholly illegal all give an empty File.
    for (const auto& [name, base64] : { std::pair<const char*, juce::String> { "bad.wav", "not base64!" },
                                        { "cut.wav", "QUJ" },
                                        { "", base64Of ("x") },
                                        { ".", base64Of ("x") },
                                        { "..", base64Of ("x") },
                                        { "~home.wav", base64Of ("x") },
                                        { "?", base64Of ("x") } })
        EXPECT_EQ (rig.exports().writeExportToTempFile (name, base64), juce::File()) << name;

    // Four files: ab.wav (written twice), take.wav and the two cut names; none of the refused
    // calls left anything behind.
    EXPECT_EQ (rig.home.dragFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 4);
}

TEST (ExportFiles, AFailedDragFileWriteOffersNoFile)
{
    ExportRig rig;
    // A first write makes the drag folder exist before something is put in the way.
    ASSERT_NE (rig.exports().writeExportToTempFile ("take.wav", base64Of ("old")), juce::File());

    // Something that cannot be replaced stands where the file would go.
    const auto blocked = rig.home.dragFolder().getChildFile ("blocked.wav");
    // A folder with a file in it stands at blocked.wav, and a file write cannot replace it.
    ASSERT_TRUE (blocked.getChildFile ("inside").create());
    EXPECT_EQ (rig.exports().writeExportToTempFile ("blocked.wav", base64Of ("new")), juce::File());
    EXPECT_TRUE (rig.bar().getFailureText().startsWith ("COULDN'T MAKE THE FILE TO DRAG")) << rig.bar().getFailureText();
}

TEST (ExportFiles, APlantedLinkInPlaceOfTheDragFolderIsNotFollowed)
{
    ExportRig rig;
    const auto elsewhere = rig.home.root.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (rig.home.dragFolder().getParentDirectory().createDirectory());
    // The drag folder's own path becomes a link to "elsewhere", with the link's parent created
    // first.
    ASSERT_TRUE (elsewhere.createSymbolicLink (rig.home.dragFolder(), false));
    // Recorded so that a chmod made through the link would show.
    const auto mode = modeOf (elsewhere);

    EXPECT_EQ (rig.exports().writeExportToTempFile ("take.wav", base64Of ("x")), juce::File());
    EXPECT_TRUE (rig.bar().getFailureText().startsWith ("COULDN'T MAKE THE FILE TO DRAG")) << rig.bar().getFailureText();
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (modeOf (elsewhere), mode) << "left as it was";
}

struct DialogCase
{
    const char* filename;
    const char* proposed;
    const char* pattern;
};

TEST (ExportFiles, SaveDialogProposesTheExportOnTheDesktop)
{
    // An empty, ".." or "~" name falls back to groove.mid; slashes and "?" are dropped but dots
    // are kept, so "../../.bashrc" becomes ".....bashrc"; the pattern is "*" plus the last
    // extension, or "*" plus the whole name when there is none.
    const DialogCase cases[] {
        { "Loop - Tape.mid", "Loop - Tape.mid", "*.mid" },
        { "", "groove.mid", "*.mid" },
        { "groove", "groove", "*groove" },
        { "a.b.wav", "a.b.wav", "*.wav" },
        { "../../.bashrc", ".....bashrc", "*.bashrc" },
        { "sub/take?.mid", "subtake.mid", "*.mid" },
        { "..", "groove.mid", "*.mid" },
        { "~", "groove.mid", "*.mid" },
    };

    for (const auto& c : cases)
    {
        // A fresh rig per case, so each launch is the only dialog recorded.
        ExportRig rig;
        ASSERT_TRUE (rig.home.desktop().createDirectory());
        rig.setExport (c.filename, base64Of ("bytes"));
        rig.exports().saveExportWithChooser();

        ASSERT_EQ (rig.desktop.dialogs.size(), 1u) << c.filename;
        const auto& dialog = rig.desktop.dialogs[0];
        EXPECT_EQ (dialog.title, "Save groove");
        EXPECT_EQ (dialog.proposed.getFullPathName(), rig.home.desktop().getChildFile (c.proposed).getFullPathName()) << c.filename;
        EXPECT_EQ (dialog.pattern, c.pattern);
        // A save-mode dialog that selects files only.
        EXPECT_EQ (dialog.flags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles);
    }
}

TEST (ExportFiles, SaveDialogStartsOnTheDesktopTheUserDirsFileNamesElseAtHome)
{
    ExportRig rig;
    rig.setExport ("take.wav", base64Of ("bytes"));

    rig.exports().saveExportWithChooser();
    // With no Desktop folder the proposal falls back to the home itself.
    EXPECT_EQ (rig.desktop.dialogs.back().proposed, rig.home.root.getChildFile ("take.wav")) << "no Desktop folder";

    const auto named = rig.home.root.getChildFile ("Schreibtisch");
    ASSERT_TRUE (named.createDirectory());
    // Once its folder exists, the desktop entry in the user-dirs file is used.
    rig.home.nameUserDirs ("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    rig.exports().saveExportWithChooser();
    EXPECT_EQ (rig.desktop.dialogs.back().proposed, named.getChildFile ("take.wav"));
}

TEST (ExportFiles, SaveDialogWritesTheExportOfItsOwnLaunch)
{
    ExportRig rig;
    const auto chosen = rig.home.root.getChildFile ("chosen.mid");
    ASSERT_TRUE (chosen.replaceWithText ("old contents"));

    // The export changes after the dialog opens, and finishing must write the first export, the
    // one that was current when the dialog was launched.
    rig.setExport ("Loop - Tape.mid", base64Of ("first export"));
    rig.exports().saveExportWithChooser();
    rig.setExport ("Loop - Tape.mid", base64Of ("second export"));

    // Finishing with an empty File is a cancel and writes nothing.
    rig.desktop.dialogs[0].finish ({});
    EXPECT_EQ (contentsOf (chosen), "old contents") << "cancelled";

    rig.desktop.dialogs[0].finish (chosen);
    EXPECT_EQ (contentsOf (chosen), "first export") << "an existing file is replaced without a question";

    // Text that isn't base64 still opens a dialog, but finishing it writes nothing.
    rig.setExport ("x.mid", "not base64!");
    rig.exports().saveExportWithChooser();
    rig.desktop.dialogs[1].finish (chosen);
    EXPECT_EQ (contentsOf (chosen), "first export") << "undecodable text writes nothing";

    // Empty base64 means there is no export, so no dialog opens.
    rig.setExport ("x.mid", {});
    rig.exports().saveExportWithChooser();
    EXPECT_EQ (rig.desktop.dialogs.size(), 2u) << "no export, no dialog";
}

/** A file size limit for this process, and what SIGXFSZ does meanwhile. */
struct FileSizeLimit
{
    // The new soft limit on file size; it is never raised above the current one.
    rlim_t bytes;
    // Installed as the SIGXFSZ handler while the limit holds, e.g. SIG_IGN or SIG_DFL.
    void (*onSignal) (int);
};

// Writes past the limit are cut short and then refused with EFBIG, as a full disk refuses them
// with ENOSPC. A user's `ulimit -f` leaves SIGXFSZ at its default action, which ends the program.
class ScopedFileSizeLimit
{
public:
    // Saves the old limit and signal action first so the destructor can restore both. Only the
    // soft limit is lowered, and the hard limit is kept, so the soft limit can be raised back
    // later without privilege.
    explicit ScopedFileSizeLimit (FileSizeLimit limit)
    {
        ::getrlimit (RLIMIT_FSIZE, &previous);
        struct sigaction action
        {
        };
        // The rest of the zero-initialised action leaves no flags and an empty mask.
        action.sa_handler = limit.onSignal;
        ::sigaction (SIGXFSZ, &action, &previousAction);
        const rlimit limited { std::min (limit.bytes, previous.rlim_cur), previous.rlim_max };
        ::setrlimit (RLIMIT_FSIZE, &limited);
    }

    // The limit goes back first, so by the time the old SIGXFSZ action returns, no lowered limit
    // is left to raise it.
    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        ::sigaction (SIGXFSZ, &previousAction, nullptr);
    }

private:
    rlimit previous {};
    struct sigaction previousAction
    {
    };
};

class ScopedReadOnlyFolder
{
public:
    // The mode is read before the chmod so the destructor restores it exactly; mode & 0555 removes
    // every write bit and keeps read and search, e.g. 0755 becomes 0555.
    explicit ScopedReadOnlyFolder (const juce::File& f) : folder (f), mode (modeOf (f))
    {
        ::chmod (folder.getFullPathName().toRawUTF8(), mode & 0555);
    }

    ~ScopedReadOnlyFolder() { ::chmod (folder.getFullPathName().toRawUTF8(), mode); }

private:
    juce::File folder;
    unsigned mode;
};

// Direct children only, sorted case-sensitively and joined with commas, so two listings compare as
// one string.
std::string namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());

    names.sort (false);
    return names.joinIntoString (", ").toStdString();
}

// Says how a file differs without printing all of a large one.
::testing::AssertionResult holds (const juce::File& file, const juce::String& expected)
{
    const auto actual = contentsOf (file);

    if (actual == expected)
        return ::testing::AssertionSuccess();

    // Prints only the lengths and the first 16 characters, since the new content in the failure
    // tests is 64 KiB.
    return ::testing::AssertionFailure() << file.getFileName() << " holds " << actual.length() << " bytes beginning \""
                                         << actual.substring (0, 16) << "\", not the " << expected.length() << " expected";
}

/** One way an export becomes a file: the file it writes first, and a later write that may fail. */
struct ExportRoad
{
    // Used in failure messages to say which road failed.
    const char* name;
    // How the strip's failure text must begin for this road.
    const char* failurePrefix;
    // Writes the old contents and returns the file that now holds them.
    std::function<juce::File (ExportRig&, const juce::String& bytes)> writeFirst;
    // The write that meets the obstacle, run once with it in place and again after it is gone.
    std::function<void (ExportRig&, const juce::String& bytes)> writeAgain;
    // Where writeAgain's bytes should land when nothing blocks them.
    std::function<juce::File (ExportRig&)> writtenAgain;
};

// For downloads, take.wav already exists, so the second write goes to take2.wav. For the save
// dialog, both writes choose Music/take.wav, so the second replaces the first. For drags, a press
// moved 8 pixels down starts a drag that writes take.wav in the drag folder.
std::vector<ExportRoad> exportRoads()
{
    return {
        { "download", "COULDN'T SAVE take2.wav TO DOWNLOADS",
          [] (ExportRig& rig, const juce::String& bytes)
          {
              rig.home.downloads().createDirectory();
              rig.exports().writeDownload (bytesOf (bytes), "take.wav");
              return rig.home.downloads().getChildFile ("take.wav");
          },
          [] (ExportRig& rig, const juce::String& bytes)
          { rig.exports().writeDownload (bytesOf (bytes), "take.wav"); },
          [] (ExportRig& rig)
          { return rig.home.downloads().getChildFile ("take2.wav"); } },
        { "save dialog", "COULDN'T SAVE take.wav",
          [] (ExportRig& rig, const juce::String& bytes)
          {
              const auto chosen = rig.home.root.getChildFile ("Music/take.wav");
              chosen.getParentDirectory().createDirectory();
              rig.setExport ("take.wav", base64Of (bytes));
              rig.exports().saveExportWithChooser();
              rig.desktop.dialogs.back().finish (chosen);
              return chosen;
          },
          [] (ExportRig& rig, const juce::String& bytes)
          {
              rig.setExport ("take.wav", base64Of (bytes));
              rig.exports().saveExportWithChooser();
              rig.desktop.dialogs.back().finish (rig.home.root.getChildFile ("Music/take.wav"));
          },
          [] (ExportRig& rig)
          { return rig.home.root.getChildFile ("Music/take.wav"); } },
        { "drag", "COULDN'T MAKE THE FILE TO DRAG",
          [] (ExportRig& rig, const juce::String& bytes)
          {
              rig.setExport ("take.wav", base64Of (bytes));
              rig.bar().mouseDrag (rig.mouseAt (0, 8));
              // Ending the first drag frees the strip, so writeAgain can start another.
              rig.desktop.dragEnds.back()();
              return rig.home.dragFolder().getChildFile ("take.wav");
          },
          [] (ExportRig& rig, const juce::String& bytes)
          {
              rig.setExport ("take.wav", base64Of (bytes));
              // Left open: the repeat after a failed write relies on the failed write having
              // started no drag.
              rig.bar().mouseDrag (rig.mouseAt (0, 8));
          },
          [] (ExportRig& rig)
          { return rig.home.dragFolder().getChildFile ("take.wav"); } },
    };
}

/** Every road keeps the file that was there, leaves nothing beside it, offers no drag and says
    why; once the obstacle is gone, the same write goes through whole. */
template <typename Obstacle, typename MakeObstacle>
void expectFailedWritesChangeNothing (const char* reason, MakeObstacle obstacleFor)
{
    const juce::String old ("old contents");
    // 16 characters repeated 4096 times is 65536 bytes, far past the 16384-byte limit, while the
    // 12-byte old contents fit under it.
    const auto fresh = juce::String::repeatedString ("0123456789abcdef", 4096);

    for (const auto& road : exportRoads())
    {
        ExportRig rig;
        const auto existing = road.writeFirst (rig, old);
        ASSERT_TRUE (holds (existing, old)) << road.name;
        const auto folder = existing.getParentDirectory();
        const auto before = namesIn (folder);
        // Counted because the drag road's first write has already offered one drag.
        const auto drags = rig.desktop.drags.size();

        {
            // The obstacle lasts only for this one write; its destructor removes it before the
            // checks and the repeat.
            const Obstacle obstacle (obstacleFor (existing));
            road.writeAgain (rig, fresh);
        }

        EXPECT_TRUE (holds (existing, old)) << road.name;
        EXPECT_EQ (namesIn (folder), before) << road.name << ": nothing partial or empty beside it";
        EXPECT_EQ (rig.desktop.drags.size(), drags) << road.name << ": no drag offered";
        const auto shown = rig.bar().getFailureText();
        // For example, a full disk on the download road must give text that starts "COULDN'T SAVE
        // take2.wav TO DOWNLOADS" and ends "no room left on the disk".
        EXPECT_TRUE (shown.startsWith (road.failurePrefix) && shown.endsWith (reason)) << road.name << ": " << shown;

        // The same write with nothing in the way must now arrive whole.
        road.writeAgain (rig, fresh);
        EXPECT_TRUE (holds (road.writtenAgain (rig), fresh)) << road.name << " with the obstacle gone";
    }
}

TEST (ExportFiles, AFullDiskKeepsEveryFileWholeAndSaysSo)
{
    // With SIGXFSZ ignored, a write past the limit is refused with EFBIG, which must read the same
    // as a full disk.
    expectFailedWritesChangeNothing<ScopedFileSizeLimit> ("no room left on the disk", [] (const juce::File&)
                                                          { return FileSizeLimit { 16384, SIG_IGN }; });
}

TEST (ExportFiles, AFileSizeLimitEndsNoProgramAndKeepsEveryFileWhole)
{
    // Under the default action, a write past the limit would end the process unless something
    // catches SIGXFSZ; the test requires the program to carry on and report it like a full disk.
    expectFailedWritesChangeNothing<ScopedFileSizeLimit> ("no room left on the disk", [] (const juce::File&)
                                                          { return FileSizeLimit { 16384, SIG_DFL }; });
}

TEST (ExportFiles, AReadOnlyFolderKeepsEveryFileWholeAndSaysSo)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, whom a read-only folder does not stop; the full disk covers the same paths";

    // The obstacle is the existing file's own folder, made read-only.
    expectFailedWritesChangeNothing<ScopedReadOnlyFolder> ("that folder can't be written to",
                                                           [] (const juce::File& existing)
                                                           { return existing.getParentDirectory(); });
}

TEST (ExportFiles, NewFilesGetTheUsualPermissionsAndReplacedOnesKeepTheirs)
{
    ExportRig rig;
    // The umask can only be read by setting it, so it is set to 0 and put straight back.
    const auto mask = ::umask (0);
    ::umask (mask);

    ASSERT_TRUE (rig.home.downloads().createDirectory());
    rig.exports().writeDownload (bytesOf ("new"), "new.wav");
    // A new file gets 0666 less the umask, e.g. 0644 under umask 022.
    EXPECT_EQ (modeOf (rig.home.downloads().getChildFile ("new.wav")), 0666u & ~mask);

    const auto chosen = rig.home.root.getChildFile ("private.wav");
    ASSERT_TRUE (chosen.replaceWithText ("old"));
    ASSERT_EQ (::chmod (chosen.getFullPathName().toRawUTF8(), 0600), 0);
    rig.setExport ("take.wav", base64Of ("replaced"));
    rig.exports().saveExportWithChooser();
    rig.desktop.dialogs.back().finish (chosen);
    EXPECT_EQ (contentsOf (chosen), "replaced");
    // A replaced file keeps its 0600 mode instead of taking the usual one.
    EXPECT_EQ (modeOf (chosen), 0600u);
}

TEST (DragBar, ShortGesturesClickAndLongOnesDragWhenReady)
{
    ExportRig rig;
    auto& bar = rig.bar();

    // A move of (3, 4) is 5 pixels, but with no export ready it neither drags nor, when released,
    // opens a dialog.
    bar.mouseDrag (rig.mouseAt (3, 4));
    bar.mouseUp (rig.mouseAt (3, 4));
    EXPECT_TRUE (rig.desktop.drags.empty()) << "not ready";
    EXPECT_TRUE (rig.desktop.dialogs.empty());
    bar.mouseUp (rig.mouseAt (1, 0));
    EXPECT_TRUE (rig.desktop.dialogs.empty()) << "a click on an idle strip does nothing";

    rig.setExport ("Loop - Tape.wav", base64Of ("audio"));

    // A move of (3, 3) is 4.24 pixels, which rounds to 4, one short of the 5 that starts a drag,
    // so the release counts as a click and opens the save dialog.
    bar.mouseDrag (rig.mouseAt (3, 3));
    EXPECT_TRUE (rig.desktop.drags.empty()) << "4.24 rounds to 4";
    bar.mouseUp (rig.mouseAt (3, 3));
    ASSERT_EQ (rig.desktop.dialogs.size(), 1u);

    // A move of exactly 5 starts the drag, and the drag file is written before it is offered.
    bar.mouseDrag (rig.mouseAt (3, 4));
    ASSERT_EQ (rig.desktop.drags.size(), 1u);
    EXPECT_EQ (rig.desktop.drags[0], juce::StringArray (rig.home.dragFolder().getChildFile ("Loop - Tape.wav").getFullPathName()));
    EXPECT_EQ (contentsOf (rig.home.dragFolder().getChildFile ("Loop - Tape.wav")), "audio");

    // While a drag runs, further drags and releases are ignored.
    bar.mouseDrag (rig.mouseAt (30, 4));
    bar.mouseUp (rig.mouseAt (0, 1));
    EXPECT_EQ (rig.desktop.drags.size(), 1u) << "one drag at a time";
    EXPECT_EQ (rig.desktop.dialogs.size(), 1u) << "no click while a drag runs";

    // Once the drag ends, the strip takes a new one.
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
    // The desktop refuses this drag, so the strip must stay free for the next.
    rig.desktop.dragsStart = false;
    bar.mouseDrag (rig.mouseAt (0, 8));
    rig.desktop.dragsStart = true;
    bar.mouseDrag (rig.mouseAt (0, 9));
    EXPECT_EQ (rig.desktop.drags.size(), 2u) << "a drag that never started leaves the strip free";
}

TEST (DragBar, ATargetThatNeverAnswersLocksTheStripOnlyUntilTheNextPress)
{
    ExportRig rig;
    auto& bar = rig.bar();
    rig.setExport ("x.wav", base64Of ("audio"));

    // A press with no drag running has nothing to give up.
    bar.mouseDown (rig.mouseAt (0, 0));
    EXPECT_EQ (rig.desktop.abandonedDrags, 0) << "no drag to give up";

    bar.mouseDrag (rig.mouseAt (0, 8));
    bar.mouseUp (rig.mouseAt (0, 8));
    // The drag was released with no answer from a target; the next press gives it up and frees the
    // strip.
    bar.mouseDown (rig.mouseAt (0, 0));
    EXPECT_EQ (rig.desktop.abandonedDrags, 1);

    bar.mouseDrag (rig.mouseAt (0, 8));
    ASSERT_EQ (rig.desktop.drags.size(), 2u) << "the next press starts afresh";

    // The abandoned drag's end arriving late must not free the second drag, which is still
    // running.
    rig.desktop.dragEnds[0]();
    bar.mouseDrag (rig.mouseAt (0, 9));
    EXPECT_EQ (rig.desktop.drags.size(), 2u) << "the abandoned drag's late end does not free the new one";

    rig.desktop.dragEnds[1]();
    bar.mouseDrag (rig.mouseAt (0, 9));
    EXPECT_EQ (rig.desktop.drags.size(), 3u);
}

struct Paint
{
    juce::Image image;

    juce::Colour at (int x, int y) const { return image.getPixelAt (x, y); }

    /** Pixels of the text box that differ from the strip's background. */
    std::vector<juce::Point<int>> ink (juce::Colour background) const
    {
        std::vector<juce::Point<int>> found;

        for (int y = 1; y < image.getHeight() - 1; ++y)
            for (int x = 34; x < image.getWidth() - 1; ++x)
                if (at (x, y) != background)
                    found.push_back ({ x, y });

        return found;
    }
};

Paint paintOf (HalyardEditor::DragBar& bar)
{
    // A cleared transparent image the strip's size; paint is called directly, with no window on
    // screen.
    juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
    juce::Graphics g (image);
    bar.paint (g);
    return { image };
}

void expectNear (juce::Colour actual, juce::Colour expected, const std::string& what)
{
    // Each colour channel may be off by 2, but the pixel must be fully opaque.
    const auto near = [] (juce::uint8 a, juce::uint8 b)
    { return std::abs ((int) a - (int) b) <= 2; };
    EXPECT_TRUE (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
                 && near (actual.getBlue(), expected.getBlue()) && actual.getAlpha() == 255)
        << what << ": " << actual.toDisplayString (true) << " instead of " << expected.toDisplayString (true);
}

struct LookCase
{
    const char* state;
    bool ready, hovering;
    juce::uint32 background;
    juce::uint8 outlineAlpha, gripAlpha;
    juce::uint32 text;
    bool dragCursor;
};

TEST (DragBar, PaintsEachStateInItsColours)
{
    const juce::Colour base (0xff141210);
    // The hovered, ready background: the base colour with a faint gold laid over it.
    const juce::Colour washed = base.overlaidWith (juce::Colour (0x14e0a43b));
    // Hover changes only a ready strip: its background washes over and its outline and grip
    // strengthen. A strip that isn't ready shows dim text and the normal cursor.
    const LookCase cases[] {
        { "not ready", false, false, base.getARGB(), 31, 46, 0x66ede6da, false },
        { "not ready, hovered", false, true, base.getARGB(), 31, 46, 0x66ede6da, false },
        { "ready", true, false, base.getARGB(), 89, 140, 0xffe0a43b, true },
        { "ready, hovered", true, true, washed.getARGB(), 178, 230, 0xffe0a43b, true },
    };

    for (const auto& c : cases)
    {
        ExportRig rig;
        auto& bar = rig.bar();
        bar.setSize (400, 34);
        // Empty base64 leaves the strip not ready.
        rig.setExport ("Loop - Tape.wav", c.ready ? base64Of ("audio") : juce::String());

        if (c.hovering)
            bar.mouseEnter (rig.mouseAt (0, 0));

        const auto look = paintOf (bar);
        const juce::Colour background (c.background);
        // The expected pixel for gold drawn at the given alpha over this case's background.
        const auto goldAt = [&background] (juce::uint8 alpha)
        { return background.overlaidWith (juce::Colour (0xe0a43b).withAlpha (alpha)); };

        expectNear (look.at (200, 5), background, std::string (c.state) + " background");
        // Left and right edges at mid-height, and the top and bottom rows at mid-width.
        for (const auto& [x, y] : { std::pair { 0, 17 }, { 399, 17 }, { 200, 0 }, { 200, 33 } })
            expectNear (look.at (x, y), goldAt (c.outlineAlpha), std::string (c.state) + " outline");
        // The grip is two dotted columns at x 14 and 20, sampled at three heights; the column
        // between them stays background.
        for (const auto x : { 14, 20 })
            for (const auto y : { 10, 17, 24 })
                expectNear (look.at (x, y), goldAt (c.gripAlpha), std::string (c.state) + " grip");
        expectNear (look.at (17, 17), background, std::string (c.state) + " between the grip's columns");

        // The strongest ink of the text is its colour at full coverage.
        const auto text = background.overlaidWith (juce::Colour (c.text));
        const auto ink = look.ink (background);
        ASSERT_FALSE (ink.empty()) << c.state;
        // The strongest ink is the pixel whose red and green lie furthest from the background.
        const auto strongest = *std::max_element (ink.begin(), ink.end(), [&look, &background] (auto a, auto b)
                                                  {
            const auto distance = [&background] (juce::Colour p) { return std::abs (p.getRed() - background.getRed()) + std::abs (p.getGreen() - background.getGreen()); };
            return distance (look.at (a.x, a.y)) < distance (look.at (b.x, b.y)); });
        expectNear (look.at (strongest.x, strongest.y), text, std::string (c.state) + " text");

        EXPECT_EQ (bar.getMouseCursor() == juce::MouseCursor::DraggingHandCursor, c.dragCursor) << c.state;
    }
}

TEST (DragBar, KeepsItsLookWhenADragEndsUntilTheNextRepaint)
{
    ExportRig rig;
    auto& bar = rig.bar();
    bar.setSize (400, 34);
    rig.setExport ("Loop - Tape.wav", base64Of ("audio"));
    bar.mouseEnter (rig.mouseAt (0, 0));
    const auto before = paintOf (bar);

    // Ending the drag must not change the strip's look on its own, so a fresh paint matches the
    // hovered, ready one pixel for pixel.
    bar.mouseDrag (rig.mouseAt (0, 8));
    ASSERT_EQ (rig.desktop.drags.size(), 1u);
    rig.desktop.dragEnds[0]();

    const auto after = paintOf (bar);
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 400; ++x)
            ASSERT_EQ (after.at (x, y), before.at (x, y)) << x << ", " << y;
}

TEST (DragBar, CutsALongNameWithAnEllipsisAndDrawsNoTextWhenNarrow)
{
    ExportRig rig;
    auto& bar = rig.bar();
    const juce::Colour background (0xff141210);

    // The last glyph drawn: a dot on the baseline is short, a letter is tall.
    const auto lastGlyphHeight = [&] (const juce::String& name)
    {
        bar.setSize (300, 34);
        rig.setExport (name, base64Of ("audio"));
        const auto ink = paintOf (bar).ink (background);
        const auto right = std::max_element (ink.begin(), ink.end(), [] (auto a, auto b)
                                             { return a.x < b.x; })
                               ->x;
        // Measures the ink in the rightmost two columns, from top to bottom.
        int top = 34, bottom = 0;
        for (const auto& p : ink)
            if (p.x >= right - 1)
                top = std::min (top, p.y), bottom = std::max (bottom, p.y);
        return bottom - top + 1;
    };

    EXPECT_GT (lastGlyphHeight ("take.wav"), 3) << "the whole text ends in \"save\"";
    EXPECT_LE (lastGlyphHeight (juce::String::repeatedString ("W", 80) + ".wav"), 3) << "an ellipsis";

    // At 46 and 20 pixels wide there is no room for text, but the grip and outline are still drawn
    // in their ready strengths, 140 and 89.
    for (const auto width : { 46, 20 })
    {
        bar.setSize (width, 34);
        const auto look = paintOf (bar);
        EXPECT_TRUE (look.ink (background).empty()) << width;
        expectNear (look.at (14, 17), background.overlaidWith (juce::Colour (0xe0a43b).withAlpha ((juce::uint8) 140)), "grip");
        expectNear (look.at (0, 17), background.overlaidWith (juce::Colour (0xe0a43b).withAlpha ((juce::uint8) 89)), "outline");
    }
}
} // namespace

namespace
{
TEST (DragBar, ShowsAFailedWriteInRedForAFewSeconds)
{
    ExportRig rig;
    auto& bar = rig.bar();
    bar.setSize (600, 34);
    rig.setExport ("take.wav", base64Of ("audio"));
    rig.exports().saveExportWithChooser();
    // The chosen file's folder doesn't exist, so the write fails, and that folder must not be
    // created for it.
    rig.desktop.dialogs.back().finish (rig.home.root.getChildFile ("no such folder/take.wav"));

    // The failure text is "COULDN'T SAVE", the file name, a separator and the reason from the
    // system.
    EXPECT_EQ (bar.getFailureText(), juce::String (juce::CharPointer_UTF8 ("COULDN'T SAVE take.wav \xe2\x80\x94 no such file or directory")));
    EXPECT_FALSE (rig.home.root.getChildFile ("no such folder").exists());

    const juce::Colour background (0xff141210);
    const auto look = paintOf (bar);
    const auto ink = look.ink (background);
    // The pixel with the most red belongs to the failure text.
    const auto reddest = std::max_element (ink.begin(), ink.end(), [&look] (auto a, auto b)
                                           { return look.at (a.x, a.y).getRed() < look.at (b.x, b.y).getRed(); });
    ASSERT_NE (reddest, ink.end());
    expectNear (look.at (reddest->x, reddest->y), juce::Colour (0xffe5654b), "failure text");

    // The message loop is pumped until the failure text clears by itself; the strip then returns
    // to its normal text.
    ASSERT_TRUE (pumpUntil ([&bar]
                            { return bar.getFailureText().isEmpty(); }))
        << "the strip's own text comes back";
}
} // namespace
