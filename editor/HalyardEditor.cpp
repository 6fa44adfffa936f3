#include "editor/HalyardEditor.h"
#include "editor/BridgeTrace.h"
#include "editor/CatalogueProxy.h"
#include "editor/UserFolders.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

HalyardEditor::HalyardEditor (HalyardProcessor& p)
    : AudioProcessorEditor (p),
      processorRef (p),
      restoreSnapshot (p.getSourceSnapshot()),
      dragBar (*this)
{
    CatalogueProxy::checkConfiguredRoot();

    // Kept for every window and every run, so the page's local storage persists.
    const auto profileFolder = userFolders::dataHome()
                                   .getChildFile ("Ostwick")
                                   .getChildFile (juce::String (JucePlugin_Name).removeCharacters (" ."));

    const auto options = WebBrowser::Options{}
                             .withNativeIntegrationEnabled (true)
                             .withAsyncResourceProvider ([this] (const juce::String& url, WebBrowser::ResourceAnswer answer)
                                                         { provideResource (url, std::move (answer)); })
                             .withEventListener ("hyToNative", [this] (juce::var message)
                                                {
                                                    bridgetrace::pageMessage (&processorRef, message);
                                                    handleNativeMessage (std::move (message));
                                                })
                             .withUserDataFolder (profileFolder);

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
    setSize (1020, 810);
    startTimer (100);
}

HalyardEditor::~HalyardEditor()
{
    stopTimer();
}

void HalyardEditor::resized()
{
    const auto bar = juce::jmin (getHeight(), 34);
    dragBar.setBounds (0, getHeight() - bar, getWidth(), bar);
    webView->setBounds (0, 0, getWidth(), getHeight() - bar);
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
