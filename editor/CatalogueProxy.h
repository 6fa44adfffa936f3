#pragma once

#include "editor/BridgeContract.h"
#include "platform/webview/WebBrowserComponent.h"

#include <mutex>
#include <optional>

/** Forwards the page's "orrestapi/" requests to the loop library's catalogue server
    and answers with the whole body, whatever the server's status. A fetch blocks its
    thread until the answer is whole; CatalogueRequests runs them off the message thread. */
class CatalogueProxy
{
public:
    using Resource = webview::WebBrowserComponent::Resource;

    static constexpr int defaultTimeoutMs = 8000;
    static constexpr int defaultDeadlineMs = 30000;
    static constexpr int maxRedirects = 5;

    /** Far above the largest answer the catalogue gives (a preview of a few megabytes). */
    static constexpr size_t defaultMaxAnswerBytes = size_t { 64 } << 20;

    /** The server's root address: ORREST_API_ROOT from the environment when set, else the build's. */
    static juce::String configuredApiRoot();

    /** True for an http or https address with a host; anything else names no server. */
    static bool isUsableRoot (const juce::String& root);

    /** Says on standard error when the configured root names no server; false then. */
    static bool checkConfiguredRoot();

    explicit CatalogueProxy (juce::String apiRoot = configuredApiRoot(), int timeoutMs = defaultTimeoutMs);

    /** The time the whole request may take, connection, redirects and body included. */
    [[nodiscard]] CatalogueProxy withDeadlineMs (int ms) const;
    [[nodiscard]] CatalogueProxy withMaxAnswerBytes (size_t bytes) const;
    int getDeadlineMs() const { return deadlineMs; }

    /** The address requested for a path that begins with "orrestapi/" and its query. */
    juce::String addressFor (const juce::String& path, const juce::String& query) const;

    /** Where a redirect from one address leads, when it may be followed: only to https, except
        that a root of plain http on the loopback address (our test server) stays in its own origin. */
    static std::optional<juce::String> redirectTarget (const juce::String& root, const juce::String& from, const juce::String& location);

    /** False when the path, percent escapes decoded, climbs above the root. */
    static bool staysBelowRoot (const juce::String& path);

    /** Lets another thread end a fetch under way: the stream it reads now, or the next one it
        opens, is cancelled, and the fetch answers no resource. */
    class Cancellation
    {
    public:
        void cancel();
        bool isCancelled() const;

    private:
        friend class CatalogueProxy;
        bool attach (juce::WebInputStream*);

        mutable std::mutex lock;
        juce::WebInputStream* stream = nullptr;
        bool cancelled = false;
    };

    /** The server's body as the answer, or no resource: when no response arrives, the path
        leaves the root, a redirect goes where it may not, the body is too large, or the fetch
        is cancelled. */
    std::optional<Resource> fetch (const juce::String& path, const juce::String& query) const;
    std::optional<Resource> fetch (const juce::String& path, const juce::String& query, Cancellation&) const;

    /** The page reads this to play previews straight from the server that its list came from. */
    static constexpr const char* rootResourcePath = bridge::resource::catalogueRoot;

    /** {"apiRoot": the root address in use}, as JSON; no resource when the root names no server. */
    std::optional<Resource> rootResource() const;

    /** Preview audio is mp3; everything else the catalogue serves is JSON. */
    static juce::String mimeTypeForPath (const juce::String& path);

private:
    std::optional<std::vector<std::byte>> readBody (juce::WebInputStream&, const Cancellation&) const;

    juce::String apiRoot;
    int timeoutMs;
    int deadlineMs = defaultDeadlineMs;
    size_t maxAnswerBytes = defaultMaxAnswerBytes;
};
