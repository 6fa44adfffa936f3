/*
 * Runs a web view's page in a helper process and embeds the helper's window in the owner
 * component. The helper starts the first time the view shows, reusing a waiting EarlyHelper when
 * one matches. Frames then go both ways over a HelperConnection: hello names the plug to embed,
 * resource requests are answered through the host's provider, page messages go to the host, and
 * events go out through a repeat filter. Hiding the view loads a blank page and hands the plug
 * back. When the helper ends, the peer restarts it within RestartLimit's allowance, otherwise it
 * shows a notice.
 */
#include "platform/webview/HelperPeer.h"
#include "platform/webview/RetiredEmbed.h"

namespace webview
{

static constexpr const char* blankPage = "about:blank";

HelperPeer::HelperPeer (WebBrowserComponent& o, const WebBrowserComponent::Options& options, WebBrowserComponent::PeerHost h)
    : owner (o), host (std::move (h)), helperArguments (argumentsFor (options))
{
}

juce::StringArray HelperPeer::argumentsFor (const WebBrowserComponent::Options& options)
{
    juce::StringArray arguments { "--root", WebBrowserComponent::getResourceProviderRoot() };

    // A cache folder is passed only together with a data folder.
    if (options.getUserDataFolder() != juce::File())
    {
        arguments.addArray ({ "--data", options.getUserDataFolder().getFullPathName() });

        if (options.getCacheFolder() != juce::File())
            arguments.addArray ({ "--cache", options.getCacheFolder().getFullPathName() });
    }

    if (options.getNativeIntegrationsEnabled())
        arguments.add ("--bridge");

    return arguments;
}

std::unique_ptr<EarlyHelper> HelperPeer::startEarly (const WebBrowserComponent::Options& options, const juce::String& url)
{
    // Builds the same arguments that start() later builds, since take() hands over a waiting
    // helper only when program, arguments and address all match.
    return std::make_unique<EarlyHelper> (HelperProcess::findProgram(), argumentsFor (options), url, options.getResourceProvider());
}

HelperPeer::~HelperPeer()
{
    // Hand the plug back before the helper goes, so no window of ours is destroyed under it.
    retireEmbed (std::move (embedded));

    // A quit is sent only while the helper can still be read from; stop() then waits up to
    // quitTimeoutMs.
    if (connection != nullptr && connection->isOpen())
        connection->send ({ frames::quit, 0, {}, {} });

    if (process != nullptr)
        process->stop (quitTimeoutMs);

    // Reset after the process is stopped; its destructor shuts the socket down and joins its
    // writer.
    connection.reset();
}

void HelperPeer::goToURL (const juce::String& url)
{
    pageURL = url;

    if (showing)
        navigate (pageURL);
}

void HelperPeer::emitEvent (const juce::Identifier& eventId, const juce::String& json)
{
    if (connection == nullptr)
        return;

    const auto now = RepeatFilter::Clock::now();
    frames::Frame frame { frames::event, 0, eventId.toString().toStdString(), json.toStdString() };

    // When the filter judges the same event id and payload a repeat, nothing is sent.
    if (repeats.isRepeat (frame.a, frame.b, now))
        return;

    // A sent frame is recorded only once it is queued; after a failed send the filter forgets, so
    // the next attempt is not judged a repeat.
    if (connection->send (frame))
        repeats.sent (frame.a, frame.b, now);
    else
        repeats.forget();
}

void HelperPeer::visibilityChanged (bool nowShowing)
{
    // Without a native peer the view counts as hidden.
    if (nowShowing && owner.getPeer() == nullptr)
        nowShowing = false;

    if (std::exchange (showing, nowShowing) == nowShowing)
        return;

    // The first show starts the helper with a clean restart history; a hide before any start does
    // nothing.
    if (! started)
    {
        if (showing)
        {
            restarts.reset();
            stoppedNotice.reset();
            start();
        }

        return;
    }

    // A started helper keeps running while the view is hidden: showing re-embeds and reloads
    // pageURL, and hiding loads a blank page before handing the plug back.
    if (showing)
    {
        stoppedNotice.reset();
        embed();
        navigate (pageURL);
    }
    else
    {
        navigate (blankPage);
        retireEmbed (std::move (embedded));
    }
}

void HelperPeer::boundsChanged()
{
    if (embedded != nullptr)
        embedded->setBounds (owner.getLocalBounds());

    if (stoppedNotice != nullptr)
        stoppedNotice->setBounds (owner.getLocalBounds());
}

void HelperPeer::start()
{
    started = true;
    const auto program = HelperProcess::findProgram();
    // The waiting helper has already been told to load pageURL, which earlyURL records.
    auto early = EarlyHelper::take (program, helperArguments, pageURL);
    process = std::move (early.process);

    if (process != nullptr)
        earlyURL = pageURL;
    else
        process = HelperProcess::start (program, helperArguments);

    // Showing the view again tries again.
    if (process == nullptr)
    {
        // Left unstarted, so the next show tries again from the top.
        started = false;
        return showStopped();
    }

    auto onFrame = [this] (frames::Frame frame)
    { handleFrame (std::move (frame)); };
    auto onClosed = [this]
    { helperEnded(); };

    if (early.connection != nullptr)
    {
        connection = std::move (early.connection);
        // Frames from now on come here; those held while the helper waited are replayed below.
        connection->redirect (std::move (onFrame), std::move (onClosed));
    }
    else
    {
        connection = std::make_unique<HelperConnection> (process->takeSocket(), std::move (onFrame), std::move (onClosed));
    }

    // The helper reads this as soon as its view exists: the page starts loading then, not a
    // round trip through this message loop later.
    if (earlyURL.isEmpty() && pageURL.isNotEmpty() && connection->send ({ frames::navigate, 0, pageURL.toStdString(), {} }))
        earlyURL = pageURL;

    // What the waiting page said before this view took it, as if it came now.
    const juce::WeakReference<HelperPeer> self (this);

    for (auto& frame : early.held)
    {
        // A handled frame may destroy this peer through the host, so the loop stops once the weak
        // reference is gone.
        handleFrame (std::move (frame));

        if (self == nullptr)
            return;
    }
}

void HelperPeer::handleFrame (frames::Frame frame)
{
    switch (frame.type)
    {
        case frames::hello:
        {
            repeats.forget();
            plugId = frame.id;
            // Clearing earlyURL makes a later hello from the same helper navigate as usual.
            const auto early = std::exchange (earlyURL, {});

            if (showing)
            {
                embed();

                if (early != pageURL)
                    navigate (pageURL);
            }
            else if (early.isNotEmpty())
            {
                // A page loaded early for a view now hidden is replaced by the blank page.
                navigate (blankPage);
            }
            break;
        }

        case frames::resourceRequest:
            answerRequest (frame.id, juce::String::fromUTF8 (frame.a.data(), static_cast<int> (frame.a.size())));
            break;

        case frames::pageMessage:
            // Said after the page registered its listeners: the answer must reach them.
            repeats.forget();
            host.deliverMessage (juce::String::fromUTF8 (frame.a.data(), static_cast<int> (frame.a.size())));
            break;

        case frames::pageReplaced:
            repeats.forget();
            break;

        case frames::pageStopped:
            retireEmbed (std::move (embedded));
            showStopped();
            break;

        case frames::pagePainted:
            if (host.pagePainted != nullptr)
                host.pagePainted();
            break;

        default:
            break;
    }
}

void HelperPeer::helperEnded()
{
    repeats.forget();
    retireEmbed (std::move (embedded));
    // With no plug id, embed() and navigate() do nothing until the next hello.
    plugId = 0;

    if (process != nullptr)
        process->stop (0);

    // The connection is still inside its own callback: it goes once that has returned.
    juce::MessageManager::callAsync ([self = juce::WeakReference<HelperPeer> (this)]
                                     {
                                         if (auto* peer = self.get())
                                             peer->restart(); });
}

void HelperPeer::restart()
{
    // Raising the count makes answers to the ended helper's requests be dropped in answerRequest's
    // callback.
    ++helpersEnded;
    connection.reset();
    process.reset();
    earlyURL = {};
    started = false;

    // Past the limit the notice stays up; because started is false, the next show resets the limit
    // and starts again.
    if (! restarts.mayRestart (RestartLimit::Clock::now()))
        return showStopped();

    if (showing)
        start();
}

void HelperPeer::showStopped()
{
    // Each call builds a new label, and the old one is destroyed as the pointer is replaced.
    stoppedNotice = std::make_unique<juce::Label> (juce::String(), "The page stopped working.");
    stoppedNotice->setJustificationType (juce::Justification::centred);
    stoppedNotice->setColour (juce::Label::backgroundColourId, juce::Colours::black);
    stoppedNotice->setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    owner.addAndMakeVisible (*stoppedNotice);
    stoppedNotice->setBounds (owner.getLocalBounds());
}

void HelperPeer::embed()
{
    if (plugId == 0 || embedded != nullptr)
        return;

    embedded = embedPlug (plugId, owner);
}

void HelperPeer::answerRequest (std::uint32_t requestId, const juce::String& address)
{
    // With no provider, the helper gets a failure at once rather than waiting.
    if (host.provideResource == nullptr)
        return sendAnswer (requestId, std::nullopt);

    // The helper waits for each answer on its own, so one that comes later holds up no other.
    // A new helper numbers its requests from the start again.
    host.provideResource (address, [self = juce::WeakReference<HelperPeer> (this), requestId, helper = helpersEnded] (std::optional<WebBrowserComponent::Resource> resource)
                          {
        // Answers only while the peer lives and the helper that asked is still the current one.
        if (auto* peer = self.get(); peer != nullptr && peer->helpersEnded == helper)
            peer->sendAnswer (requestId, std::move (resource)); });
}

void HelperPeer::sendAnswer (std::uint32_t requestId, std::optional<WebBrowserComponent::Resource> resource)
{
    // When the answer cannot be queued, a body too large for a frame for example, a failure frame
    // is tried instead.
    if (resource.has_value()
        && connection->send (frames::resourceAnswer, requestId, resource->mimeType.toStdString(), std::move (resource->data)))
        return;

    connection->send ({ frames::resourceFailure, requestId, {}, {} });
}

void HelperPeer::navigate (const juce::String& url)
{
    repeats.forget();

    // Before hello nothing is sent; the address waits in pageURL and hello sends it.
    if (connection != nullptr && plugId != 0 && url.isNotEmpty())
        connection->send ({ frames::navigate, 0, url.toStdString(), {} });
}

} // namespace webview
