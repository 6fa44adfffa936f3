#pragma once

#include "editor/BridgeContract.h"
#include "platform/webview/WebBrowserComponent.h"

#include <optional>

/** Forwards the page's "orrestapi/" requests to the loop library's catalogue server
    and answers with the whole body, whatever the server's status. */
class CatalogueProxy
{
public:
    using Resource = webview::WebBrowserComponent::Resource;

    static constexpr int defaultTimeoutMs = 8000;
    static constexpr int maxRedirects = 5;

    /** The server's root address: ORREST_API_ROOT from the environment when set, else the build's. */
    static juce::String configuredApiRoot();

    explicit CatalogueProxy (juce::String apiRoot = configuredApiRoot(), int timeoutMs = defaultTimeoutMs);

    /** The address requested for a path that begins with "orrestapi/" and its query. */
    juce::String addressFor (const juce::String& path, const juce::String& query) const;

    juce::URL::InputStreamOptions streamOptions() const;

    /** The server's body as the answer, or no resource when no response arrives. */
    std::optional<Resource> fetch (const juce::String& path, const juce::String& query) const;

    /** The page reads this to play previews straight from the server that its list came from. */
    static constexpr const char* rootResourcePath = bridge::resource::catalogueRoot;

    /** {"apiRoot": the root address in use}, as JSON. */
    Resource rootResource() const;

    /** Preview audio is mp3; everything else the catalogue serves is JSON. */
    static juce::String mimeTypeForPath (const juce::String& path);

private:
    juce::String apiRoot;
    int timeoutMs;
};
