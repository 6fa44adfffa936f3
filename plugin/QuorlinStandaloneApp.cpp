// The standalone application: the framework's own, except for three things. It asks the sound
// card for 48 kHz: the page decodes, renders and exports at that rate, and nearly every card
// and sound server runs at it; opened at any other rate, the driver resamples every block,
// which costs more than the rest of the idle app together. A setup the user saved wins.
// And on a desktop without a session bus it says so before anything looks for one: the
// framework asks gsettings for the display's scale and theme while it starts, waiting up to
// 200 ms for each answer, and a gsettings looking for a bus takes all of that. And its window
// opens once the page in it has painted, so it never shows an empty frame first.
#include "editor/HalyardEditor.h"
#include "platform/webview/EarlyHelper.h"
#include "platform/webview/RevealOnPaint.h"
#include "platform/webview/SessionBus.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

class QuorlinStandaloneApp : public juce::JUCEApplication
{
public:
    // The web engine's processes take longest to start, so the page's helper starts first:
    // before the framework opens the display and asks gsettings for its theme, and before the
    // window, the plug-in and its sound card. The window's view takes it over.
    QuorlinStandaloneApp() : earlyPage (HalyardEditor::startPageEarly())
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        juce::AudioDeviceManager::AudioDeviceSetup preferred;
        preferred.sampleRate = 48000.0;

        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background,
                                                                     appProperties.getUserSettings(), false, juce::String(), &preferred);
        reveal = std::make_unique<webview::RevealOnPaint> (*mainWindow, revealCapMs);
    }

    void shutdown() override
    {
        reveal = nullptr;
        mainWindow = nullptr;
        earlyPage = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        // A modal dialog that is still open gets the chance to close first.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit(); });
            return;
        }

        quit();
    }

private:
    // The longest a slow page keeps the window away.
    static constexpr int revealCapMs = 1000;

    std::unique_ptr<webview::EarlyHelper> earlyPage;
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<webview::RevealOnPaint> reveal;
};

// Before main, so before the framework opens the display.
[[maybe_unused]] static const bool sessionBusChecked = (webview::sessionbus::sayNoneWhenAbsent(), true);

juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new QuorlinStandaloneApp();
}
