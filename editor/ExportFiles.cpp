#include "editor/HalyardEditor.h"
#include "editor/Base64Text.h"
#include "editor/DesktopActions.h"
#include "editor/UserFolders.h"

namespace
{
// Names that would not stay inside their folder: none, "." and "..", and a leading "~",
// which this platform's file paths read as a home folder.
bool staysInFolder (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.startsWithChar ('~');
}

void saveDialogResult (const juce::File& result, const juce::String& base64)
{
    if (result == juce::File())
        return;

    const auto decoded = Base64Text::decode (base64);

    if (! decoded.complete)
        return;

    result.replaceWithData (decoded.bytes.getData(), decoded.bytes.getSize());
}
} // namespace

juce::File HalyardEditor::dragFolder()
{
    // Private to the user and kept across sessions: a host may read a dropped file long after the drop.
    return userFolders::privateFolder (userFolders::cacheHome().getChildFile ("Halyard"));
}

juce::File HalyardEditor::writeExportToTempFile (const juce::String& filename, const juce::String& base64)
{
    const auto decoded = Base64Text::decode (base64);

    if (! decoded.complete)
        return {};

    const auto name = juce::File::createLegalFileName (filename);
    const auto folder = dragFolder();

    if (! staysInFolder (name) || folder == juce::File())
        return {};

    const auto file = folder.getChildFile (name);
    file.deleteFile();

    // A failed write must not hand the host an older file of the same name.
    const auto written = ! decoded.bytes.isEmpty() ? file.replaceWithData (decoded.bytes.getData(), decoded.bytes.getSize())
                                                   : file.create().wasOk();
    return written && file.existsAsFile() ? file : juce::File();
}

void HalyardEditor::saveExportWithChooser()
{
    if (exportBase64.isEmpty())
        return;

    // The proposal is a name inside the Desktop folder, never a path out of it.
    const auto legal = juce::File::createLegalFileName (exportFilename);
    const auto name = staysInFolder (legal) ? legal : juce::String ("groove.mid");
    const auto pattern = "*" + name.fromLastOccurrenceOf (".", true, false);
    const auto proposed = userFolders::desktopOrHome().getChildFile (name);

    // The old chooser goes first, and its callback with it, so an older dialog writes nothing.
    fileChooser.reset();
    fileChooser = DesktopActions::current().openSaveDialog (
        "Save groove", proposed, pattern,
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
        [base64 = exportBase64] (const juce::File& chosen) { saveDialogResult (chosen, base64); });
}

void HalyardEditor::writeDownload (const juce::MemoryBlock& bytes, const juce::String& name)
{
    const auto folder = userFolders::userDirectory ("DOWNLOAD", "Downloads");

    if (bytes.isEmpty() || ! folder.isDirectory() || ! staysInFolder (name))
        return;

    auto target = folder.getChildFile (name);

    if (target.exists())
        target = target.getNonexistentSibling (false);

    target.replaceWithData (bytes.getData(), bytes.getSize());
}
