#include "editor/HalyardEditor.h"
#include "editor/DesktopActions.h"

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

    juce::MemoryOutputStream decoded;

    if (! juce::Base64::convertFromBase64 (decoded, base64))
        return;

    result.replaceWithData (decoded.getData(), decoded.getDataSize());
}
} // namespace

juce::File HalyardEditor::writeExportToTempFile (const juce::String& filename, const juce::String& base64)
{
    juce::MemoryOutputStream decoded;

    if (! juce::Base64::convertFromBase64 (decoded, base64))
        return {};

    const auto name = juce::File::createLegalFileName (filename);

    if (! staysInFolder (name))
        return {};

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Halyard");
    folder.createDirectory();

    const auto file = folder.getChildFile (name);
    file.deleteFile();
    file.replaceWithData (decoded.getData(), decoded.getDataSize());
    return file;
}

void HalyardEditor::saveExportWithChooser()
{
    if (exportBase64.isEmpty())
        return;

    const auto name = exportFilename.isNotEmpty() ? exportFilename : juce::String ("groove.mid");
    const auto pattern = "*" + name.fromLastOccurrenceOf (".", true, false);
    const auto proposed = juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getChildFile (name);

    // The old chooser goes first, and its callback with it, so an older dialog writes nothing.
    fileChooser.reset();
    fileChooser = DesktopActions::current().openSaveDialog (
        "Save groove", proposed, pattern,
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
        [base64 = exportBase64] (const juce::File& chosen) { saveDialogResult (chosen, base64); });
}

void HalyardEditor::writeDownload (const juce::MemoryBlock& bytes, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads");

    if (bytes.isEmpty() || ! folder.isDirectory() || ! staysInFolder (name))
        return;

    auto target = folder.getChildFile (name);

    if (target.exists())
        target = target.getNonexistentSibling (false);

    target.replaceWithData (bytes.getData(), bytes.getSize());
}
