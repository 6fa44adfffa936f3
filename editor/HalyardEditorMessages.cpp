/*
 * Dispatches each message the page sends under bridge::event::toNative by its "type" field.
 * Messages go to the processor (UI state, source audio, capture start and stop), to the export
 * hand-off and drag strip, or to the desktop. A "ready" message is answered with the current
 * capture state and, when there is something to restore, the saved session.
 */
#include "editor/HalyardEditor.h"
#include "editor/Base64Text.h"
#include "editor/BridgeContract.h"
#include "editor/DesktopActions.h"

void HalyardEditor::handleNativeMessage (juce::var message)
{
    // A message with no type yields an empty string, which matches no branch, so the message is
    // ignored.
    const auto type = message.getProperty ("type", {}).toString();
    const auto text = [&message] (const char* name, const juce::String& fallback)
    { return message.getProperty (name, fallback).toString(); };

    if (type == bridge::message::ready)
    {
        sendCaptureState();

        // A restore is offered only with saved UI state and either a demo source or stored WAV
        // bytes; those bytes are then fetched by the page as bridge::resource::restore.
        if (restoreSnapshot.uiState.isNotEmpty() && (restoreSnapshot.demo || ! restoreSnapshot.wav.isEmpty()))
        {
            auto* payload = new juce::DynamicObject();
            payload->setProperty ("uiState", restoreSnapshot.uiState);
            payload->setProperty ("name", restoreSnapshot.name);
            payload->setProperty ("bpm", restoreSnapshot.bpm);
            payload->setProperty ("demo", restoreSnapshot.demo);
            webView->emitEventIfBrowserIsVisible (bridge::event::restore, juce::var (payload));
        }
    }
    else if (type == bridge::message::uiState)
    {
        processorRef.setUiState (text ("json", {}));
    }
    else if (type == bridge::message::sourceAudio)
    {
        const auto demo = static_cast<bool> (message.getProperty ("demo", false));
        // A bad group ends the bytes, it does not void them.
        auto bytes = demo ? juce::MemoryBlock() : Base64Text::decode (text ("wavBase64", {})).bytes;
        // A missing bpm arrives as 0.0 and a missing name as an empty string.
        processorRef.setSourceAudio (text ("name", {}),
                                     static_cast<double> (message.getProperty ("bpm", 0.0)),
                                     demo,
                                     std::move (bytes));
    }
    else if (type == bridge::message::downloadExport)
    {
        const auto bytes = Base64Text::decode (text ("base64", {})).bytes;
        // createLegalFileName removes characters the file system refuses; a message without a
        // filename falls back to "export.wav".
        exports.writeDownload (bytes, juce::File::createLegalFileName (text ("filename", "export.wav")));
    }
    else if (type == bridge::message::openExternal)
    {
        const auto url = text ("url", {});

        if (url.startsWith ("https://"))
            DesktopActions::current().openInBrowser (url);
    }
    else if (type == bridge::message::startCapture)
    {
        processorRef.startCapture();
    }
    else if (type == bridge::message::stopCapture)
    {
        processorRef.stopCapture();
        // The page is waiting for the finished capture's id: tick now rather than up to
        // 100 ms later, and keep the ticks 100 ms apart from here on.
        timerCallback();
        // Restarting the timer resets its interval, so the next tick comes 100 ms after this one.
        startTimer (captureStateIntervalMs);
    }
    else if (type == bridge::message::exportState)
    {
        exports.setExport (text ("filename", {}), text ("base64", {}));
        dragBar.repaint();
    }
    else if (type == bridge::message::dragExport || type == bridge::message::saveExport)
    {
        // Fields the message leaves out keep the previous export, so a bare drag or save message
        // saves the last export set.
        exports.setExport (text ("filename", exports.getExportFilename()), text ("base64", exports.getExportBase64()));
        exports.saveExportWithChooser();
    }
}
