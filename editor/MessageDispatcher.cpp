/*
 * Dispatches each page message by its literal "type" string. Messages go to the processor (UI
 * state, source audio, capture start and stop), to the export hand-off and drag strip, or to the
 * desktop. A "ready" message is answered with the current capture state and, when there is
 * something to restore, a "hyRestore" event carrying the saved session.
 */
#include "editor/HalyardEditor.h"
#include "editor/DesktopActions.h"

namespace
{
// Decodes as far as the text is valid base64: a bad group ends the bytes, it does not void them.
juce::MemoryBlock decodeBase64 (const juce::String& text)
{
    juce::MemoryBlock bytes;

    {
        // With false, the stream writes the block from its start. Its destructor then trims the
        // block to the bytes written, which is why the stream sits in its own scope before the
        // block is returned.
        juce::MemoryOutputStream out (bytes, false);
        juce::Base64::convertFromBase64 (out, text);
    }

    return bytes;
}
} // namespace

void HalyardEditor::handleNativeMessage (juce::var message)
{
    const auto type = message.getProperty ("type", {}).toString();
    const auto text = [&message] (const char* name, const juce::String& fallback)
    { return message.getProperty (name, fallback).toString(); };

    if (type == "ready")
    {
        sendCaptureState();

        // A restore is offered only with saved UI state and either a demo source or stored WAV
        // bytes.
        if (restoreSnapshot.uiState.isNotEmpty() && (restoreSnapshot.demo || ! restoreSnapshot.wav.isEmpty()))
        {
            auto* payload = new juce::DynamicObject();
            payload->setProperty ("uiState", restoreSnapshot.uiState);
            payload->setProperty ("name", restoreSnapshot.name);
            payload->setProperty ("bpm", restoreSnapshot.bpm);
            payload->setProperty ("demo", restoreSnapshot.demo);
            webView->emitEventIfBrowserIsVisible ("hyRestore", juce::var (payload));
        }
    }
    else if (type == "uiState")
    {
        processorRef.setUiState (text ("json", {}));
    }
    else if (type == "sourceAudio")
    {
        const auto demo = static_cast<bool> (message.getProperty ("demo", false));
        // For a demo source no bytes are decoded, and the processor gets an empty block.
        auto bytes = demo ? juce::MemoryBlock() : decodeBase64 (text ("wavBase64", {}));
        processorRef.setSourceAudio (text ("name", {}),
                                     static_cast<double> (message.getProperty ("bpm", 0.0)),
                                     demo,
                                     std::move (bytes));
    }
    else if (type == "downloadExport")
    {
        const auto bytes = decodeBase64 (text ("base64", {}));
        // createLegalFileName removes characters the file system refuses; a missing filename falls
        // back to "export.wav".
        exports.writeDownload (bytes, juce::File::createLegalFileName (text ("filename", "export.wav")));
    }
    else if (type == "openExternal")
    {
        const auto url = text ("url", {});

        if (url.startsWith ("https://"))
            DesktopActions::current().openInBrowser (url);
    }
    else if (type == "startCapture")
    {
        processorRef.startCapture();
    }
    else if (type == "stopCapture")
    {
        // The page learns of the stop only on the next timer tick.
        processorRef.stopCapture();
    }
    else if (type == "exportState")
    {
        exports.setExport (text ("filename", {}), text ("base64", {}));
        dragBar.repaint();
    }
    else if (type == "dragExport" || type == "saveExport")
    {
        // Fields the message leaves out keep the previous export's name and data.
        exports.setExport (text ("filename", exports.getExportFilename()), text ("base64", exports.getExportBase64()));
        exports.saveExportWithChooser();
    }
}
