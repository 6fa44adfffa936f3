/*
 * Each Options setter returns an altered copy, so the setters can be chained. A view wraps its
 * options in three host callbacks (resource lookup, page message, page painted) and gives them to
 * a peer, made by a scoped override factory when one is installed and otherwise by the helper
 * peer. Changes to visibility, parent hierarchy and size are passed on to the peer as they happen.
 * Messages from the page are parsed and handed to every listener registered for their eventId.
 */
#include "platform/webview/WebBrowserComponent.h"
#include "platform/webview/FlatJson.h"
#include "platform/webview/HelperPeer.h"
#include "platform/webview/RevealOnPaint.h"

namespace webview
{

using Options = WebBrowserComponent::Options;

Options Options::withNativeIntegrationEnabled (bool enabled) const
{
    auto copy = *this;
    copy.nativeIntegrationEnabled = enabled;
    return copy;
}

Options Options::withResourceProvider (ResourceProvider provider) const
{
    auto copy = *this;
    copy.resourceProvider = std::move (provider);
    return copy;
}

Options Options::withAsyncResourceProvider (AsyncResourceProvider provider) const
{
    auto copy = *this;
    copy.asyncResourceProvider = std::move (provider);
    return copy;
}

Options Options::withEventListener (const juce::Identifier& eventId, NativeEventListener listener) const
{
    auto copy = *this;
    // Adding listeners never replaces earlier ones, so several listeners for one id all stay and
    // are called in the order they were added.
    copy.eventListeners.emplace_back (eventId, std::move (listener));
    return copy;
}

Options Options::withUserDataFolder (const juce::File& folder) const
{
    auto copy = *this;
    copy.userDataFolder = folder;
    return copy;
}

Options Options::withCacheFolder (const juce::File& folder) const
{
    auto copy = *this;
    copy.cacheFolder = folder;
    return copy;
}

Options Options::withPagePaintedListener (std::function<void()> listener) const
{
    auto copy = *this;
    copy.pagePaintedListener = std::move (listener);
    return copy;
}

static WebBrowserComponent::PeerFactory& peerFactoryOverride()
{
    // An empty factory means no override is installed.
    static WebBrowserComponent::PeerFactory factory;
    return factory;
}

WebBrowserComponent::ScopedPeerFactory::ScopedPeerFactory (PeerFactory factory)
    : previous (std::exchange (peerFactoryOverride(), std::move (factory)))
{
}

WebBrowserComponent::ScopedPeerFactory::~ScopedPeerFactory()
{
    peerFactoryOverride() = std::move (previous);
}

WebBrowserComponent::WebBrowserComponent (const Options& o) : options (o)
{
    PeerHost host { [this] (const juce::String& url, ResourceAnswer answer)
                    {
                        // The async provider wins over the plain one; with neither, every request
                        // is answered with no resource.
                        if (options.getAsyncResourceProvider())
                            options.getAsyncResourceProvider() (url, std::move (answer));
                        else if (options.getResourceProvider())
                            answer (options.getResourceProvider() (url));
                        else
                            answer (std::nullopt);
                    },
                    [this] (const juce::String& json)
                    { deliverPageMessage (json); },
                    [this]
                    {
                        // Any held window is revealed first, and the user's listener runs after
                        // that.
                        RevealOnPaint::pagePainted (*this);

                        if (options.getPagePaintedListener())
                            options.getPagePaintedListener()();
                    } };

    if (auto& factory = peerFactoryOverride())
        peer = factory (*this, options, std::move (host));
    else
        peer = std::make_unique<HelperPeer> (*this, options, std::move (host));
}

WebBrowserComponent::~WebBrowserComponent() = default;

juce::String WebBrowserComponent::getResourceProviderRoot()
{
    return "quorlin://app/";
}

std::unique_ptr<EarlyHelper> WebBrowserComponent::startEarly (const Options& o, const juce::String& url)
{
    // While a test factory is installed, nothing is started early and the caller gets null.
    if (peerFactoryOverride())
        return nullptr;

    return HelperPeer::startEarly (o, url);
}

void WebBrowserComponent::goToURL (const juce::String& url)
{
    if (peer != nullptr)
        peer->goToURL (url);
}

void WebBrowserComponent::emitEventIfBrowserIsVisible (const juce::Identifier& eventId, const juce::var& object)
{
    // An event sent to a hidden view is dropped, not queued for later.
    if (! isVisible() || peer == nullptr)
        return;

    peer->emitEvent (eventId, juce::JSON::toString (object, true));
}

void WebBrowserComponent::deliverPageMessage (const juce::String& messageJson)
{
    // The flat parser is tried first, and full JSON parsing is used only when it returns nothing.
    auto flat = flatjson::parse (messageJson);
    const auto envelope = flat ? std::move (*flat) : juce::JSON::parse (messageJson);
    const auto eventId = envelope.getProperty ("eventId", {}).toString();

    // Every listener whose id matches gets the payload, which is void when the message has none.
    for (const auto& [id, listener] : options.getEventListeners())
        if (id.toString() == eventId && listener)
            listener (envelope.getProperty ("payload", {}));
}

void WebBrowserComponent::visibilityChanged()
{
    showingMayHaveChanged();
}

void WebBrowserComponent::parentHierarchyChanged()
{
    showingMayHaveChanged();
}

void WebBrowserComponent::showingMayHaveChanged()
{
    // A view inside a window held by RevealOnPaint counts as showing, so its page loads before the
    // window opens.
    if (peer != nullptr)
        peer->visibilityChanged (isShowing() || RevealOnPaint::holds (*this));
}

void WebBrowserComponent::resized()
{
    if (peer != nullptr)
        peer->boundsChanged();
}

} // namespace webview
