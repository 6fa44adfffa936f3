#include "platform/webview/RetiredEmbed.h"

#include <algorithm>

// After the framework's headers: Xlib's macros clash with its names.
#include <X11/Xlib.h>

namespace webview
{

namespace
{
/** Owns retired components until their turn in the queue. Deleted at shutdown before the
        window system, which it was created after, so no component outlives the display. */
class RetiredEmbeds : public juce::DeletedAtShutdown
{
public:
    ~RetiredEmbeds() override { clearSingletonInstance(); }

    void add (std::unique_ptr<juce::XEmbedComponent> embed)
    {
        auto* raw = embed.get();
        held.push_back (std::move (embed));

        // Only this one: a component retired later may still have messages ahead of its own.
        juce::MessageManager::callAsync ([raw]
                                         {
                if (auto* instance = getInstanceWithoutCreating())
                    instance->remove (raw); });
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (RetiredEmbeds)

private:
    void remove (juce::XEmbedComponent* raw)
    {
        held.erase (std::remove_if (held.begin(), held.end(), [raw] (const auto& e)
                                    { return e.get() == raw; }),
                    held.end());
    }

    std::vector<std::unique_ptr<juce::XEmbedComponent>> held;
};

JUCE_IMPLEMENT_SINGLETON (RetiredEmbeds)
} // namespace

void retireEmbed (std::unique_ptr<juce::XEmbedComponent> embed)
{
    if (embed == nullptr)
        return;

    // The plug may have gone with its helper, and handing it back then fails. Inside a plug-in
    // the framework leaves X errors to the host, and a host without a handler of its own
    // ends on the first one: these are nobody's. Handing it back syncs with the server, so
    // every error it causes arrives before the handler is put back.
    const auto previous = XSetErrorHandler ([] (::Display*, XErrorEvent*)
                                            { return 0; });
    embed->removeClient();
    XSetErrorHandler (previous);

    if (auto* parent = embed->getParentComponent())
        parent->removeChildComponent (embed.get());

    RetiredEmbeds::getInstance()->add (std::move (embed));
}

} // namespace webview
