// The framework's X headers, for the display it talks to the server through.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/webview/RetiredEmbed.h"

#include <algorithm>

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

namespace
{
/** The plug may go with its helper at any moment, and taking it in or handing it back then
    fails. Inside a plug-in the framework leaves X errors to the host, and a host without a
    handler of its own ends on the first one: these are nobody's. The server is synced before
    the handler is put back, so every error the calls in between cause arrives while it is
    ours. */
template <typename Calls>
void withPlugErrorsIgnored (Calls&& calls)
{
    const auto previous = XSetErrorHandler ([] (::Display*, XErrorEvent*)
                                            { return 0; });
    calls();

    if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
        XSync (display, False);

    XSetErrorHandler (previous);
}
} // namespace

std::unique_ptr<juce::XEmbedComponent> embedPlug (unsigned long plugId, juce::Component& owner)
{
    std::unique_ptr<juce::XEmbedComponent> embed;
    withPlugErrorsIgnored ([&]
                           {
        embed = std::make_unique<juce::XEmbedComponent> (plugId, true, false);
        owner.addAndMakeVisible (*embed);
        embed->setBounds (owner.getLocalBounds()); });
    return embed;
}

void retireEmbed (std::unique_ptr<juce::XEmbedComponent> embed)
{
    if (embed == nullptr)
        return;

    withPlugErrorsIgnored ([&]
                           { embed->removeClient(); });

    if (auto* parent = embed->getParentComponent())
        parent->removeChildComponent (embed.get());

    RetiredEmbeds::getInstance()->add (std::move (embed));
}

} // namespace webview
