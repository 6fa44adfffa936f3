#include "editor/HalyardEditor.h"
#include "editor/BridgeContract.h"
#include "editor/BridgeTrace.h"
#include "editor/CatalogueProxy.h"
#include "platform/xdg/UserFolders.h"
#include "platform/webview/EarlyHelper.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
// What decides which helper shows the page; each window adds its own provider and listener.
HalyardEditor::WebBrowser::Options pageOptions()
{
    // Kept for every window and every run, so the page's local storage persists; what the
    // engine only caches goes with the desktop's other caches.
    const auto ownFolder = juce::String ("Ostwick/") + juce::String (JucePlugin_Name).removeCharacters (" .");

    return HalyardEditor::WebBrowser::Options {}
        .withNativeIntegrationEnabled (true)
        .withUserDataFolder (userFolders::dataHome().getChildFile (ownFolder))
        .withCacheFolder (userFolders::cacheHome().getChildFile (ownFolder));
}
} // namespace

std::unique_ptr<webview::EarlyHelper> HalyardEditor::startPageEarly()
{
    return WebBrowser::startEarly (pageOptions().withResourceProvider (&HalyardEditor::provideSharedResource),
                                   WebBrowser::getResourceProviderRoot());
}

HalyardEditor::HalyardEditor (HalyardProcessor& p)
    : AudioProcessorEditor (p),
      processorRef (p),
      restoreSnapshot (p.getSourceSnapshot()),
      exports ([this] (const juce::String& failure)
               { dragBar.showFailure (failure); }),
      dragBar (exports)
{
    CatalogueProxy::checkConfiguredRoot();

    const auto options = pageOptions()
                             .withAsyncResourceProvider ([this] (const juce::String& url, WebBrowser::ResourceAnswer answer)
                                                         { provideResource (url, std::move (answer)); })
                             .withEventListener (bridge::event::toNative, [this] (juce::var message)
                                                 {
                                                    trace.pageMessage (&processorRef, message);
                                                    handleNativeMessage (std::move (message)); })
                             .withPagePaintedListener ([this]
                                                       { processorRef.windowPageSettled(); });

    // In a host, the next window's page waits until this one's has painted.
    processorRef.windowPageLoading();
    webView = std::make_unique<WebBrowser> (options);
    fileDrop = std::make_unique<PageFileDrop> (*webView);
    addAndMakeVisible (*webView);
    webView->goToURL (WebBrowser::getResourceProviderRoot());

    addAndMakeVisible (dragBar);

    // Inside the standalone app the wrapper mutes the input by default; a capture needs it.
    if (auto* holder = juce::StandalonePluginHolder::getInstance())
        holder->shouldMuteInput = false;

    setResizable (true, true);
    setResizeLimits (760, 560, 2400, 1800);
    setSize (openingWidth, openingHeight);
    startTimer (captureStateIntervalMs);
}

HalyardEditor::~HalyardEditor()
{
    stopTimer();

    // Closed before its page painted, it leaves the next window's page to be prepared.
    processorRef.windowPageSettled();
}

void HalyardEditor::resized()
{
    const auto bar = juce::jmin (getHeight(), 34);
    dragBar.setBounds (0, getHeight() - bar, getWidth(), bar);
    webView->setBounds (0, 0, getWidth(), getHeight() - bar);
}

void HalyardEditor::parentHierarchyChanged()
{
    // The standalone app's window is built around the editor at a size of its own and
    // shrinks the editor to its minimum; once built, it follows the editor's opening size.
    if (windowLimits.attach())
        juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<HalyardEditor> (this)]
                                         {
                                             if (editor != nullptr)
                                                 editor->setSize (openingWidth, openingHeight); });
}

void HalyardEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDrop->dragEntered();
}

void HalyardEditor::fileDragExit (const juce::StringArray&)
{
    fileDrop->dragExited();
}

void HalyardEditor::filesDropped (const juce::StringArray& files, int, int)
{
    fileDrop->dropped (files);
}
