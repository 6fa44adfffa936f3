#include "platform/webview/RetiredEmbed.h"
#include "platform/webview/PlugErrors.h"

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

/** Its plug's X errors are covered from before the framework first touches the plug until
    after it last did. */
class CoveredEmbed final : private PlugErrorCover,
                           public juce::XEmbedComponent
{
public:
    explicit CoveredEmbed (unsigned long plugId)
        : PlugErrorCover (plugId), juce::XEmbedComponent (plugId, true, false)
    {
    }
};
} // namespace

std::unique_ptr<juce::XEmbedComponent> embedPlug (unsigned long plugId, juce::Component& owner)
{
    auto embed = std::make_unique<CoveredEmbed> (plugId);
    owner.addAndMakeVisible (*embed);
    embed->setBounds (owner.getLocalBounds());
    return embed;
}

void retireEmbed (std::unique_ptr<juce::XEmbedComponent> embed)
{
    if (embed == nullptr)
        return;

    embed->removeClient();

    if (auto* parent = embed->getParentComponent())
        parent->removeChildComponent (embed.get());

    RetiredEmbeds::getInstance()->add (std::move (embed));
}

} // namespace webview
