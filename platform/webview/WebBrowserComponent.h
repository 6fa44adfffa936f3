#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace webview
{

class EarlyHelper;

/** Shows a web page whose files come from a resource provider, with an event
    bridge to the page. It has the shape of the framework's newer web browser
    component so that the editor reads the same on every platform; on Linux the
    page runs in a helper process and is embedded into this component. */
class WebBrowserComponent : public juce::Component
{
public:
    struct Resource
    {
        std::vector<std::byte> data;
        juce::String mimeType;
    };

    using ResourceProvider = std::function<std::optional<Resource> (const juce::String&)>;

    /** Answers one request: once, on the message thread, now or later. Does nothing once
        the view that asked is gone. */
    using ResourceAnswer = std::function<void (std::optional<Resource>)>;

    /** A provider for answers that take a while (a network fetch): it hands the request on
        and answers it later, so the view's other requests and the window go on meanwhile. */
    using AsyncResourceProvider = std::function<void (const juce::String&, ResourceAnswer)>;
    using NativeEventListener = std::function<void (juce::var)>;

    class Options
    {
    public:
        [[nodiscard]] Options withNativeIntegrationEnabled (bool enabled = true) const;
        [[nodiscard]] Options withResourceProvider (ResourceProvider provider) const;
        /** Takes the place of the resource provider: every request goes to this one. */
        [[nodiscard]] Options withAsyncResourceProvider (AsyncResourceProvider provider) const;
        [[nodiscard]] Options withEventListener (const juce::Identifier& eventId, NativeEventListener listener) const;
        [[nodiscard]] Options withUserDataFolder (const juce::File& folder) const;
        /** Where a kept profile's disk cache goes; without it, inside the profile. */
        [[nodiscard]] Options withCacheFolder (const juce::File& folder) const;
        /** Told once for each page the view shows, when it has painted its first content. */
        [[nodiscard]] Options withPagePaintedListener (std::function<void()> listener) const;

        bool getNativeIntegrationsEnabled() const { return nativeIntegrationEnabled; }
        const ResourceProvider& getResourceProvider() const { return resourceProvider; }
        const AsyncResourceProvider& getAsyncResourceProvider() const { return asyncResourceProvider; }
        const std::vector<std::pair<juce::Identifier, NativeEventListener>>& getEventListeners() const { return eventListeners; }
        const juce::File& getUserDataFolder() const { return userDataFolder; }
        const juce::File& getCacheFolder() const { return cacheFolder; }
        const std::function<void()>& getPagePaintedListener() const { return pagePaintedListener; }

    private:
        bool nativeIntegrationEnabled = false;
        ResourceProvider resourceProvider;
        AsyncResourceProvider asyncResourceProvider;
        std::vector<std::pair<juce::Identifier, NativeEventListener>> eventListeners;
        juce::File userDataFolder;
        juce::File cacheFolder;
        std::function<void()> pagePaintedListener;
    };

    /** What actually shows the page. The real one runs the helper process; tests
        put a recording one in its place through ScopedPeerFactory. visibilityChanged
        tells whether the view is on screen now; it may repeat the same value. */
    class Peer
    {
    public:
        virtual ~Peer() = default;
        virtual void goToURL (const juce::String& url) = 0;
        virtual void emitEvent (const juce::Identifier& eventId, const juce::String& json) = 0;
        virtual void visibilityChanged (bool showing) = 0;
        virtual void boundsChanged() = 0;
    };

    /** Callbacks a peer uses to reach the component's provider and listeners, and to say
        that the page has painted its first content. */
    struct PeerHost
    {
        AsyncResourceProvider provideResource;
        std::function<void (const juce::String& messageJson)> deliverMessage;
        std::function<void()> pagePainted;
    };

    using PeerFactory = std::function<std::unique_ptr<Peer> (WebBrowserComponent&, const Options&, PeerHost)>;

    /** Replaces the helper-process peer for the lifetime of this object. */
    class ScopedPeerFactory
    {
    public:
        explicit ScopedPeerFactory (PeerFactory factory);
        ~ScopedPeerFactory();

    private:
        PeerFactory previous;
    };

    explicit WebBrowserComponent (const Options& options);
    ~WebBrowserComponent() override;

    static juce::String getResourceProviderRoot();

    /** Starts showing that page for a view with these options before the view exists, so
        that it shows sooner; the first such view takes it over, and what none took ends
        with the result. The options' resource provider, if any, answers the page meanwhile
        with what every view of it shares; what it does not answer waits for the view. Null
        when a test's peer factory is in place. */
    static std::unique_ptr<EarlyHelper> startEarly (const Options&, const juce::String& url);

    void goToURL (const juce::String& url);

    /** Sends an event to the page's listeners; does nothing while this component's
        visible flag is off. */
    void emitEventIfBrowserIsVisible (const juce::Identifier& eventId, const juce::var& object);

    /** Hands a page message (the bridge's JSON envelope) to the listener of its event id. */
    void deliverPageMessage (const juce::String& messageJson);

    /** Tells the peer whether the page should show now: when the view is on screen, or
        would be but for a window held back until the page has painted (RevealOnPaint). */
    void showingMayHaveChanged();

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;

private:
    /** Hears of this component's and its parents' visibility and window changes. */
    class ShowingWatcher : public juce::ComponentMovementWatcher
    {
    public:
        explicit ShowingWatcher (WebBrowserComponent& o) : juce::ComponentMovementWatcher (&o), owner (o) {}

        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override { owner.showingMayHaveChanged(); }
        void componentVisibilityChanged() override { owner.showingMayHaveChanged(); }

    private:
        WebBrowserComponent& owner;
    };

    Options options;
    std::unique_ptr<Peer> peer;
    ShowingWatcher showingWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebBrowserComponent)
};

} // namespace webview
