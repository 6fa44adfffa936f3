#include "editor/ExportHandOff.h"
#include "editor/AtomicFileWrite.h"
#include "editor/Base64Text.h"
#include "editor/DesktopActions.h"
#include "platform/xdg/UserFolders.h"

#include <cerrno>

namespace
{
// Names that would not stay inside their folder: none, "." and "..", and a leading "~",
// which this platform's file paths read as a home folder.
bool staysInFolder (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.startsWithChar ('~');
}

// What could not be written and why, in words a user can act on.
juce::String failureText (const juce::String& whatFailed, std::error_code error)
{
    juce::String reason;

    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large || error.value() == EDQUOT)
        reason = "no room left on the disk";
    else if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted
             || error == std::errc::read_only_file_system)
        reason = "that folder can't be written to";
    else
    {
        const juce::String message (error.message());
        reason = message.substring (0, 1).toLowerCase() + message.substring (1);
    }

    return whatFailed + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")) + reason;
}
} // namespace

ExportHandOff::ExportHandOff (ShowFailure show) : showFailure (std::move (show)) {}

void ExportHandOff::setExport (const juce::String& filename, const juce::String& base64)
{
    exportFilename = filename;
    exportBase64 = base64;
}

juce::File ExportHandOff::dragFolder()
{
    // Private to the user and kept across sessions: a host may read a dropped file long after the drop.
    return userFolders::privateFolder (userFolders::cacheHome().getChildFile ("Halyard"));
}

bool ExportHandOff::writeWhole (const juce::File& target, const void* data, size_t size, const juce::String& whatFailed)
{
    const auto error = writeFileAtomically (target, data, size);

    if (error)
        showFailure (failureText (whatFailed, error));

    return ! error;
}

juce::File ExportHandOff::writeExportToTempFile (const juce::String& filename, const juce::String& base64)
{
    const auto decoded = Base64Text::decode (base64);

    if (! decoded.complete)
        return {};

    const auto name = juce::File::createLegalFileName (filename);

    if (! staysInFolder (name))
        return {};

    const auto folder = dragFolder();
    const juce::String whatFailed ("COULDN'T MAKE THE FILE TO DRAG");

    if (folder == juce::File())
    {
        showFailure (failureText (whatFailed, std::make_error_code (std::errc::permission_denied)));
        return {};
    }

    // Replaced in one step: a host still reading an earlier drop of this name keeps its whole file.
    const auto file = folder.getChildFile (name);
    return writeWhole (file, decoded.bytes.getData(), decoded.bytes.getSize(), whatFailed) ? file : juce::File();
}

void ExportHandOff::saveExportWithChooser()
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
        [this, base64 = exportBase64] (const juce::File& chosen)
        { saveDialogResult (chosen, base64); });
}

void ExportHandOff::saveDialogResult (const juce::File& chosen, const juce::String& base64)
{
    if (chosen == juce::File())
        return;

    const auto decoded = Base64Text::decode (base64);

    if (! decoded.complete)
        return;

    writeWhole (chosen, decoded.bytes.getData(), decoded.bytes.getSize(), "COULDN'T SAVE " + chosen.getFileName());
}

void ExportHandOff::writeDownload (const juce::MemoryBlock& bytes, const juce::String& name)
{
    const auto folder = userFolders::userDirectory ("DOWNLOAD", "Downloads");

    if (bytes.isEmpty() || ! folder.isDirectory() || ! staysInFolder (name))
        return;

    auto target = folder.getChildFile (name);

    if (target.exists())
        target = target.getNonexistentSibling (false);

    writeWhole (target, bytes.getData(), bytes.getSize(), "COULDN'T SAVE " + target.getFileName() + " TO DOWNLOADS");
}
