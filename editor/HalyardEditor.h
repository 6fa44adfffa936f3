#pragma once

#include "plugin/HalyardProcessor.h"
#include "editor/BridgeTrace.h"
#include "editor/ExportHandOff.h"
#include "editor/CatalogueRequests.h"
#include "editor/PageFileDrop.h"
#include "editor/StandaloneWindowLimits.h"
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
    void parentHierarchyChanged() override;

    // Files dragged in from the desktop go to the page.
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;

    /** Starts showing the page before any window exists, for the standalone app, whose one
        window then shows it sooner; what no window took ends with the result. */
    static std::unique_ptr<webview::EarlyHelper> startPageEarly();

    /** Answers what every window's page asks for alike (its document, script, style sheet
        and pictures), for a page that waits for its window; null for anything else. */
    static std::optional<WebBrowser::Resource> provideSharedResource (const juce::String& url);

    /** Answers one request of the page below the provider root: at once, or for the
        catalogue later, once its server has answered. */
    void provideResource (const juce::String& url, WebBrowser::ResourceAnswer answer);

    /** Handles one bridge::event::toNative message of the page. */
    void handleNativeMessage (juce::var message);

    /** Sends the capture state to the page as bridge::event::fromNative. */
    void sendCaptureState();

    class DragBar : public juce::Component,
                    private juce::Timer
    {
    public:
        explicit DragBar (ExportHandOff& exports);

        /** Shows a short text in place of the strip's own for a few seconds. */
        void showFailure (const juce::String& text);
        const juce::String& getFailureText() const noexcept { return failureText; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        bool isReady() const;
        void dragFinished (int drag);
        void timerCallback() override;

        ExportHandOff& exports;
        juce::String failureText;
        bool hovering = false;
        bool dragging = false;
        int dragSerial = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragBar)
    };

private:
    friend struct HalyardEditorProbe;

    void timerCallback() override;

    static constexpr int openingWidth = 1020, openingHeight = 810;
    static constexpr int captureStateIntervalMs = 100;
    std::optional<WebBrowser::Resource> provideLocalResource (const juce::String& path);

    HalyardProcessor& processorRef;
    SourceSnapshot restoreSnapshot;
    const BridgeTrace trace;
    CatalogueRequests catalogueRequests;
    std::unique_ptr<WebBrowser> webView;
    std::unique_ptr<PageFileDrop> fileDrop;
    ExportHandOff exports;
    DragBar dragBar;
    StandaloneWindowLimits windowLimits { *this };
    bool wasCapturing = false;
    int32_t captureId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalyardEditor)
};
