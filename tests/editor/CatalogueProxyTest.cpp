#include "EditorTestSupport.h"
#include "editor/CatalogueProxy.h"

#include <mutex>

using namespace quorlin::test;

namespace
{
/** A catalogue server on 127.0.0.1 that answers by path, one connection at a time:
    /releases* and /releases/* give JSON, /missing a 404 with a JSON body, /hop/N a
    redirect to /hop/N-1 (and /hop/0 the body "landed"), /stall reads the request and
    never answers, anything with preview-audio gives audio bytes. */
class CatalogueServer : private juce::Thread
{
public:
    CatalogueServer() : juce::Thread ("catalogue server")
    {
        listening = listener.createListener (0, "127.0.0.1");
        startThread();
    }

    ~CatalogueServer() override
    {
        stopThread (4000);
    }

    juce::String root() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/"; }

    juce::StringArray requests() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    bool listening = false;

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            if (listener.waitUntilReady (true, 50) != 1)
                continue;

            if (const std::unique_ptr<juce::StreamingSocket> client { listener.waitForNextConnection() })
                answer (*client);
        }
    }

    void answer (juce::StreamingSocket& client)
    {
        juce::String head;
        char buffer[2048];
        const auto deadline = juce::Time::getMillisecondCounter() + 2000;

        while (! head.contains ("\r\n\r\n") && juce::Time::getMillisecondCounter() < deadline && ! threadShouldExit())
        {
            if (client.waitUntilReady (true, 50) != 1)
                continue;

            const auto n = client.read (buffer, (int) sizeof (buffer), false);
            if (n <= 0)
                return;

            head += juce::String (buffer, (size_t) n);
        }

        const auto target = head.upToFirstOccurrenceOf ("\r\n", false, false)
                                .fromFirstOccurrenceOf ("GET ", false, false)
                                .upToLastOccurrenceOf (" HTTP/", false, false);
        {
            const std::lock_guard<std::mutex> lock (mutex);
            received.add (target);
        }

        const auto path = target.upToFirstOccurrenceOf ("?", false, false);

        if (path == "/stall")
        {
            while (! threadShouldExit())
                juce::Thread::sleep (20);
            return;
        }

        if (path.startsWith ("/hop/") && path != "/hop/0")
            return reply (client, "302 Found", "/hop/" + juce::String (path.getTrailingIntValue() - 1), "");

        if (path == "/missing")
            return reply (client, "404 Not Found", {}, R"({"error":"not found"})");

        if (path.contains ("preview-audio"))
            return reply (client, "200 OK", {}, "ID3-audio-bytes");

        reply (client, "200 OK", {}, path == "/hop/0" ? juce::String ("landed") : R"({"path":")" + target + "\"}");
    }

    static void reply (juce::StreamingSocket& client, const juce::String& status, const juce::String& location, const juce::String& body)
    {
        juce::String response = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
        if (location.isNotEmpty())
            response << "Location: " << location << "\r\n";
        response << "Content-Length: " << (int) body.getNumBytesAsUTF8() << "\r\n\r\n" << body;
        client.write (response.toRawUTF8(), (int) response.getNumBytesAsUTF8());
    }

    juce::StreamingSocket listener;
    mutable std::mutex mutex;
    juce::StringArray received;
};

juce::String textOf (const std::optional<webview::WebBrowserComponent::Resource>& r)
{
    return r ? juce::String (reinterpret_cast<const char*> (r->data.data()), r->data.size()) : juce::String ("<none>");
}

struct ProxyRoute
{
    const char* pageUrl;
    const char* serverTarget;
    const char* mimeType;
};

TEST (CatalogueProxy, ForwardsThePageRequestsThroughTheProvider)
{
    CatalogueServer server;
    ASSERT_TRUE (server.listening);
    ScopedEnvironment apiRoot ("ORREST_API_ROOT", server.root());
    EditorRig rig;

    const ProxyRoute routes[] {
        { "/orrestapi/releases", "/releases?limit=200", "application/json" },
        { "/orrestapi/releases?", "/releases?limit=200", "application/json" },
        { "/orrestapi/releases?limit=50", "/releases?limit=50", "application/json" },
        { "/orrestapi/releases?x=1", "/releases?x=1", "application/json" },
        { "/orrestapi/releases/", "/releases/", "application/json" },
        { "/orrestapi/releases/r-42", "/releases/r-42", "application/json" },
        { "/orrestapi/", "/", "application/json" },
        { "/orrestapi/assets/a-7/preview-audio", "/assets/a-7/preview-audio", "audio/mpeg" },
        { "/orrestapi/releases/not-preview-audio", "/releases/not-preview-audio", "audio/mpeg" },
        { "/orrestapi/releases?q=preview-audio", "/releases?q=preview-audio", "application/json" },
        { "/orrestapi/releases/crate%2F2%3Fb..", "/releases/crate%2F2%3Fb..", "application/json" },
        { "/orrestapi/assets/..%2Fodd%2Fa%3Fx%3D../preview-audio", "/assets/..%2Fodd%2Fa%3Fx%3D../preview-audio", "audio/mpeg" },
    };

    for (const auto& route : routes)
    {
        const auto answer = rig.request (route.pageUrl);
        ASSERT_TRUE (answer.has_value()) << route.pageUrl;
        EXPECT_EQ (server.requests().strings.getLast(), route.serverTarget) << route.pageUrl;
        EXPECT_EQ (answer->mimeType, route.mimeType) << route.pageUrl;
    }

    EXPECT_EQ (textOf (rig.request ("/orrestapi/releases/r-42")), R"({"path":"/releases/r-42"})");
    EXPECT_EQ (textOf (rig.request ("/orrestapi/assets/a-7/preview-audio")), "ID3-audio-bytes");
}

TEST (CatalogueProxy, PassesErrorBodiesAndFollowsRedirects)
{
    CatalogueServer server;
    const CatalogueProxy proxy (server.root());

    const auto missing = proxy.fetch ("orrestapi/missing", {});
    ASSERT_TRUE (missing.has_value());
    EXPECT_EQ (textOf (missing), R"({"error":"not found"})");
    EXPECT_EQ (missing->mimeType, "application/json");

    const auto landed = proxy.fetch ("orrestapi/hop/5", {});
    EXPECT_EQ (textOf (landed), "landed");
    EXPECT_EQ (server.requests().size(), 7) << server.requests().joinIntoString (" ");
}

TEST (CatalogueProxy, GivesNoResourceWhenNoResponseArrives)
{
    CatalogueServer server;
    const CatalogueProxy impatient (server.root(), 1000);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (impatient.fetch ("orrestapi/stall", {}).has_value());
    const auto waited = juce::Time::getMillisecondCounterHiRes() - started;
    EXPECT_GE (waited, 900.0);
    EXPECT_LT (waited, 6000.0);

    int closedPort = 0;
    {
        juce::StreamingSocket probe;
        ASSERT_TRUE (probe.createListener (0, "127.0.0.1"));
        closedPort = probe.getBoundPort();
    }
    const CatalogueProxy nobodyHome ("http://127.0.0.1:" + juce::String (closedPort) + "/", 1000);
    EXPECT_FALSE (nobodyHome.fetch ("orrestapi/releases", {}).has_value());
}

TEST (CatalogueProxy, TellsThePageTheServerItForwardsTo)
{
    EditorRig rig;

    const auto servedRoot = [&rig]
    {
        const auto answer = rig.request ("/orrestapi-root.json");
        EXPECT_TRUE (answer.has_value());
        EXPECT_EQ (answer ? answer->mimeType : juce::String(), "application/json");
        return juce::JSON::parse (textOf (answer))["apiRoot"].toString();
    };

    for (const auto* configured : { "http://127.0.0.1:4567", "http://127.0.0.1:4567/", "https://api.test/v1/" })
    {
        ScopedEnvironment apiRoot ("ORREST_API_ROOT", configured);
        const auto root = servedRoot();
        EXPECT_TRUE (root.endsWithChar ('/')) << root;
        EXPECT_EQ (root + "releases?limit=200", CatalogueProxy().addressFor ("orrestapi/releases", {})) << configured;
    }

    {
        ScopedEnvironment unset ("ORREST_API_ROOT", {});
        EXPECT_EQ (servedRoot(), QUORLIN_API_ROOT);
    }

    EXPECT_FALSE (rig.request ("/assets/orrestapi-root.json").has_value());
}

TEST (CatalogueProxy, RequestsWithTheAgreedOptionsAndRoot)
{
    const CatalogueProxy proxy ("https://catalogue.test/v1");
    const auto options = proxy.streamOptions();

    EXPECT_EQ (options.getParameterHandling(), juce::URL::ParameterHandling::inAddress);
    EXPECT_EQ (options.getConnectionTimeoutMs(), 8000);
    EXPECT_EQ (options.getNumRedirectsToFollow(), 5);
    EXPECT_TRUE (options.getExtraHeaders().isEmpty());
    EXPECT_EQ (proxy.addressFor ("orrestapi/releases", {}), "https://catalogue.test/v1/releases?limit=200");

    {
        ScopedEnvironment unset ("ORREST_API_ROOT", {});
        EXPECT_EQ (CatalogueProxy::configuredApiRoot(), QUORLIN_API_ROOT);
    }
    ScopedEnvironment set ("ORREST_API_ROOT", "http://127.0.0.1:9/");
    EXPECT_EQ (CatalogueProxy::configuredApiRoot(), "http://127.0.0.1:9/");
}
} // namespace
