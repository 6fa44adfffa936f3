#pragma once

#include "editor/CatalogueProxy.h"

#include <memory>
#include <vector>

/** Runs the catalogue proxy's fetches on worker threads, so that a slow or stalling server
    never holds up the message thread, and hands each answer back on the message thread.
    Each fetch is cancelled at the proxy's deadline and then answers no resource. Destroying
    this cancels the fetches under way without waiting for them; their answers are dropped. */
class CatalogueRequests
{
public:
    using Answer = std::function<void (std::optional<CatalogueProxy::Resource>)>;

    CatalogueRequests() = default;
    ~CatalogueRequests();

    /** Message thread only; the answer comes later, on the message thread. */
    void start (const CatalogueProxy& proxy, const juce::String& path, const juce::String& query, Answer answer);

    struct Flight;

private:
    void finished (const Flight*);

    std::vector<std::shared_ptr<Flight>> flights;

    JUCE_DECLARE_NON_COPYABLE (CatalogueRequests)
};
