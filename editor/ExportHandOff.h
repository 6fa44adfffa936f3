#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The export the page has handed over, and the three ways it becomes a file on disk: the drag
    file, the "Save groove" dialog and the download. Every file is written whole or not at all;
    a failure keeps what was there and is told to the user through showFailure. */
class ExportHandOff
{
public:
    /** Shows the user a short text saying what could not be written and why. */
    using ShowFailure = std::function<void (const juce::String& text)>;

    explicit ExportHandOff (ShowFailure showFailure);

    /** The current export as the page's messages set it; empty base64 means there is none. */
    void setExport (const juce::String& filename, const juce::String& base64);
    const juce::String& getExportFilename() const noexcept { return exportFilename; }
    const juce::String& getExportBase64() const noexcept { return exportBase64; }

    /** The user's private folder for drag files, or the empty file when it is not safe to use. */
    static juce::File dragFolder();

    /** The drag file for an export, or an empty file when the text does not decode or the file
        could not be written whole. */
    juce::File writeExportToTempFile (const juce::String& filename, const juce::String& base64);

    /** Opens the "Save groove" dialog for the current export. */
    void saveExportWithChooser();

    /** Writes a download into the user's Downloads folder under a free name. */
    void writeDownload (const juce::MemoryBlock& bytes, const juce::String& name);

private:
    void saveDialogResult (const juce::File& chosen, const juce::String& base64);
    bool writeWhole (const juce::File& target, const void* data, size_t size, const juce::String& whatFailed);

    juce::String exportFilename;
    juce::String exportBase64;
    std::unique_ptr<juce::FileChooser> fileChooser;
    ShowFailure showFailure;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportHandOff)
};
