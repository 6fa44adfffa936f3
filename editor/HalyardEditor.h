#pragma once

#include "plugin/HalyardProcessor.h"
#include "editor/CatalogueRequests.h"
#include "editor/PageFileDrop.h"
#include "platform/webview/WebBrowserComponent.h"

#include <optional>

class HalyardEditor : public juce::AudioProcessorEditor,
                      public juce::FileDragAndDropTarget,
                      private juce::Timer
{
public:
    using WebBrowser = webview::WebBrowserComponent;

    explicit HalyardEditor (HalyardProcessor&);
    ~HalyardEditor() override;

    void resized() override;

    // Files dragged in from the desktop go to the page.
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;

    /** Answers one request of the page below the provider root: at once, or for the
        catalogue later, once its server has answered. */
    void provideResource (const juce::String& url, WebBrowser::ResourceAnswer answer);

    /** Handles one "hyToNative" message of the page. */
    void handleNativeMessage (juce::var message);

    /** Sends the capture state to the page as "hyFromNative". */
    void sendCaptureState();

    /** The user's private folder for drag files, or the empty file when it is not safe to use. */
    static juce::File dragFolder();

    /** The drag file for the current export, or an empty file when the text does not decode
        or the file could not be written. */
    juce::File writeExportToTempFile (const juce::String& filename, const juce::String& base64);

    /** Opens the "Save groove" dialog for the current export. */
    void saveExportWithChooser();

    /** Writes a download into the user's Downloads folder under a free name. */
    static void writeDownload (const juce::MemoryBlock& bytes, const juce::String& name);

    class DragBar : public juce::Component
    {
    public:
        explicit DragBar (HalyardEditor& owner);

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        bool isReady() const;
        void dragFinished (int drag);

        HalyardEditor& owner;
        bool hovering = false;
        bool dragging = false;
        int dragSerial = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragBar)
    };

private:
    friend struct HalyardEditorProbe;

    void timerCallback() override;

    std::optional<WebBrowser::Resource> provideLocalResource (const juce::String& path);

    HalyardProcessor& processorRef;
    SourceSnapshot restoreSnapshot;
    CatalogueRequests catalogueRequests;
    std::unique_ptr<WebBrowser> webView;
    std::unique_ptr<PageFileDrop> fileDrop;
    std::unique_ptr<juce::FileChooser> fileChooser;
    DragBar dragBar;
    juce::String exportFilename;
    juce::String exportBase64;
    bool wasCapturing = false;
    int32_t captureId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalyardEditor)
};
