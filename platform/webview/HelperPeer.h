#pragma once

#include "platform/webview/EarlyHelper.h"
#include "platform/webview/HelperConnection.h"
#include "platform/webview/HelperProcess.h"
#include "platform/webview/RepeatFilter.h"
#include "platform/webview/RestartLimit.h"
#include "platform/webview/WebBrowserComponent.h"

namespace webview
{

/** Shows the page through the helper program: started once the view is on screen (or in
    a window held back until its page paints), its plug embedded as an X child window
    covering the view. While the view is not
    showing, the page is replaced by a blank page and loaded again when it shows. A helper
    that ends by itself is started again (a hidden view's when it shows); one that keeps
    ending is given up, and the view says so in a line of its own until it shows again. */
class HelperPeer : public WebBrowserComponent::Peer
{
public:
    HelperPeer (WebBrowserComponent& owner, const WebBrowserComponent::Options&, WebBrowserComponent::PeerHost);
    ~HelperPeer() override;

    void goToURL (const juce::String& url) override;
    void emitEvent (const juce::Identifier& eventId, const juce::String& json) override;
    void visibilityChanged (bool showing) override;
    void boundsChanged() override;

    /** Starts the helper of a view with these options, loading that page, before the view exists. */
    static std::unique_ptr<EarlyHelper> startEarly (const WebBrowserComponent::Options&, const juce::String& url);

    /** Milliseconds the helper gets to end by itself before it is killed. */
    static constexpr int quitTimeoutMs = 1000;

private:
    static juce::StringArray argumentsFor (const WebBrowserComponent::Options&);

    void start();
    void handleFrame (frames::Frame);
    void helperEnded();
    void restart();
    void showStopped();
    void embed();
    void answerRequest (std::uint32_t requestId, const juce::String& address);
    void sendAnswer (std::uint32_t requestId, std::optional<WebBrowserComponent::Resource>);
    void navigate (const juce::String& url);

    WebBrowserComponent& owner;
    WebBrowserComponent::PeerHost host;
    juce::StringArray helperArguments;

    std::unique_ptr<HelperProcess> process;
    std::unique_ptr<HelperConnection> connection;
    std::unique_ptr<juce::XEmbedComponent> embedded;
    std::unique_ptr<juce::Label> stoppedNotice;

    RepeatFilter repeats; // of the events sent to the page the helper shows now
    RestartLimit restarts;
    juce::String pageURL;
    juce::String earlyURL; // what the helper was asked to load before it said hello
    unsigned long plugId = 0;
    std::uint64_t helpersEnded = 0; // an answer goes only to the helper that asked
    bool showing = false;
    bool started = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HelperPeer)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelperPeer)
};

} // namespace webview
