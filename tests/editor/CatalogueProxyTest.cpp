/*
 * Tests the catalogue proxy against a small loopback HTTP server that runs on its own thread,
 * records each request target and counts clients that hung up before an answer was whole. Some
 * tests call the proxy directly through fetch, addressFor and its static checks. Others go through
 * an EditorRig, whose web view resource provider forwards page paths under /orrestapi/ to the root
 * named in the environment. The server answers one connection at a time, so a stalled or trickling
 * answer holds up that server's other clients. Tests build their own servers, and each server's
 * destructor stops its thread.
 */
#include "EditorTestSupport.h"
#include "editor/CatalogueProxy.h"
#include "editor/CatalogueRequests.h"

#include <mutex>
#include <sys/socket.h>

using namespace quorlin::test;

namespace
{
/** A catalogue server on 127.0.0.1 that answers by path, one connection at a time:
    /releases and what lies below it give JSON, /missing a 404 with a JSON body, /hop/N a
    redirect to /hop/N-1 (and /hop/0 the body "landed"), /goto/<escaped address> a redirect
    there, /stall reads the request and never answers, /trickle announces 20,000 bytes and
    sends 200 a second, /big/N and /unannounced/N send N bytes with and without a length,
    /private the body "secret", anything with preview-audio gives audio bytes. */
class CatalogueServer : private juce::Thread
{
public:
    // Port 0 lets the system pick a free port, which root() reads back. The thread starts even if
    // listening failed, and tests can check listening first.
    CatalogueServer() : juce::Thread ("catalogue server")
    {
        listening = listener.createListener (0, "127.0.0.1");
        startThread();
    }

    ~CatalogueServer() override
    {
        // Gives run() up to four seconds to notice threadShouldExit. The 50 ms polls keep that
        // short; a /trickle answer also sleeps 100 ms between pieces.
        stopThread (4000);
    }

    // The root ends with a slash, so tests append paths such as "private" straight onto it.
    juce::String root() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/"; }

    // Returns a copy under the lock, because the server thread appends while tests read.
    juce::StringArray requests() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    /** Requests whose client went away before the answer was whole. */
    int abandoned() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return hungUp;
    }

    // Set once in the constructor before the thread starts, and only read after that.
    bool listening = false;

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            // Polls with a 50 ms timeout instead of blocking, so threadShouldExit is checked
            // often. Any result other than 1 (a timeout or an error) just loops.
            if (listener.waitUntilReady (true, 50) != 1)
                continue;

            // Answers inline, so a second client waits until this one is done. The socket closes
            // when the unique_ptr leaves scope after answer().
            if (const std::unique_ptr<juce::StreamingSocket> client { listener.waitForNextConnection() })
                answer (*client);
        }
    }

    void answer (juce::StreamingSocket& client)
    {
        juce::String head;
        char buffer[2048];
        // Gives the client two seconds to send its whole header. After that, whatever has arrived
        // is parsed anyway.
        const auto deadline = juce::Time::getMillisecondCounter() + 2000;

        while (! head.contains ("\r\n\r\n") && juce::Time::getMillisecondCounter() < deadline && ! threadShouldExit())
        {
            if (client.waitUntilReady (true, 50) != 1)
                continue;

            const auto n = client.read (buffer, (int) sizeof (buffer), false);
            // A read of zero or less means the client closed or failed mid-header, so nothing is
            // recorded.
            if (n <= 0)
                return;

            head += juce::String (buffer, (size_t) n);
        }

        // Takes the request line, e.g. "GET /releases?limit=200 HTTP/1.1", and keeps the part
        // between "GET " and " HTTP/": "/releases?limit=200". This is what requests() records.
        const auto target = head.upToFirstOccurrenceOf ("\r\n", false, false)
                                .fromFirstOccurrenceOf ("GET ", false, false)
                                .upToLastOccurrenceOf (" HTTP/", false, false);
        {
            const std::lock_guard<std::mutex> lock (mutex);
            received.add (target);
        }

        // Routing ignores the query, so /releases?q=preview-audio routes as /releases. The JSON
        // echo below still uses the full target.
        const auto path = target.upToFirstOccurrenceOf ("?", false, false);

        // /stall never sends anything. It keeps reading until the client closes, which is counted
        // as a hang-up, or until the thread must exit.
        if (path == "/stall")
        {
            while (! threadShouldExit())
            {
                if (client.waitUntilReady (true, 20) == 1 && client.read (buffer, (int) sizeof (buffer), false) <= 0)
                    return hangUp();
            }
            return;
        }

        if (path == "/trickle")
        {
            // Announces 20000 bytes but sends 20 every 100 ms, about 200 a second, so a whole
            // answer would take 100 seconds.
            const juce::String head ("HTTP/1.1 200 OK\r\nContent-Length: 20000\r\nConnection: close\r\n\r\n");
            const std::string piece (20, 'x');

            if (! sendAll (client, head.toRawUTF8(), head.getNumBytesAsUTF8()))
                return hangUp();

            for (int sent = 0; sent < 20000 && ! threadShouldExit(); sent += 20)
            {
                juce::Thread::sleep (100);
                // A failed send means the client went away mid-body.
                if (! sendAll (client, piece.data(), piece.size()))
                    return hangUp();
            }
            return;
        }

        if (path.startsWith ("/big/") || path.startsWith ("/unannounced/"))
        {
            // Reads the number at the end of the path, e.g. 100001 from /big/100001.
            const auto size = (size_t) path.getTrailingIntValue();
            juce::String head ("HTTP/1.1 200 OK\r\nConnection: close\r\n");
            // Only /big/ announces a Content-Length. /unannounced/ relies on Connection: close, so
            // the client must read until the socket shuts.
            if (path.startsWith ("/big/"))
                head << "Content-Length: " << (int) size << "\r\n";
            head << "\r\n";
            const std::string body (size, 'b');

            if (! sendAll (client, head.toRawUTF8(), head.getNumBytesAsUTF8()) || ! sendAll (client, body.data(), body.size()))
                hangUp();
            return;
        }

        if (path.startsWith ("/goto/"))
            return reply (client, "302 Found", juce::URL::removeEscapeChars (path.fromFirstOccurrenceOf ("/goto/", false, false)), "");

        if (path == "/private")
            return reply (client, "200 OK", {}, "secret");

        // /hop/5 redirects to /hop/4 and so on down; only /hop/0 falls through to the "landed"
        // reply. Following /hop/5 all the way therefore takes six requests.
        if (path.startsWith ("/hop/") && path != "/hop/0")
            return reply (client, "302 Found", "/hop/" + juce::String (path.getTrailingIntValue() - 1), "");

        if (path == "/missing")
            return reply (client, "404 Not Found", {}, R"({"error":"not found"})");

        if (path.contains ("preview-audio"))
            return reply (client, "200 OK", {}, "ID3-audio-bytes");

        // Every other path echoes its full target as JSON, e.g. {"path":"/releases/r-42"}, so
        // tests see exactly which address the proxy asked for.
        reply (client, "200 OK", {}, path == "/hop/0" ? juce::String ("landed") : R"({"path":")" + target + "\"}");
    }

    static void reply (juce::StreamingSocket& client, const juce::String& status, const juce::String& location, const juce::String& body)
    {
        // Every reply says text/plain, so the mime types tests expect from the proxy are not taken
        // from here. Each reply closes after one answer and carries the exact UTF-8 body length,
        // zero for redirects.
        juce::String response = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
        if (location.isNotEmpty())
            response << "Location: " << location << "\r\n";
        response << "Content-Length: " << (int) body.getNumBytesAsUTF8() << "\r\n\r\n"
                 << body;
        // The result is ignored, so a client that leaves before a short reply is not counted as
        // abandoned.
        sendAll (client, response.toRawUTF8(), response.getNumBytesAsUTF8());
    }

    // A client that hung up must not end the test program with SIGPIPE.
    static bool sendAll (juce::StreamingSocket& client, const char* data, size_t size)
    {
        while (size > 0)
        {
            // MSG_NOSIGNAL turns a closed peer into an error return. A partial write advances data
            // and loops; a return of zero or less gives up.
            const auto n = ::send (client.getRawSocketHandle(), data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= (size_t) n;
        }
        return true;
    }

    void hangUp()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++hungUp;
    }

    juce::StreamingSocket listener;
    // Guards received and hungUp, which the server thread writes and test threads read. It is
    // mutable so the const readers can lock it.
    mutable std::mutex mutex;
    juce::StringArray received;
    int hungUp = 0;
};

juce::String textOf (const std::optional<webview::WebBrowserComponent::Resource>& r)
{
    return r ? juce::String (reinterpret_cast<const char*> (r->data.data()), r->data.size()) : juce::String ("<none>");
}

// One page address, the target the server should then see, and the mime type the page should get.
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

    // The rows show the rules. A bare /releases, with no query or an empty one, gains limit=200;
    // any given query passes unchanged. Escaped characters and a .. inside a segment are forwarded
    // as written. audio/mpeg follows a path containing preview-audio, even "not-preview-audio",
    // but not a query containing it.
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
        // getLast is this row's request, because the server appends targets in arrival order.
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

    // A 404 still yields a resource, carrying the server's error body.
    const auto missing = proxy.fetch ("orrestapi/missing", {});
    ASSERT_TRUE (missing.has_value());
    EXPECT_EQ (textOf (missing), R"({"error":"not found"})");
    EXPECT_EQ (missing->mimeType, "application/json");

    const auto landed = proxy.fetch ("orrestapi/hop/5", {});
    EXPECT_EQ (textOf (landed), "landed");
    // Seven targets: /missing, then /hop/5 down to /hop/0.
    EXPECT_EQ (server.requests().size(), 7) << server.requests().joinIntoString (" ");
}

TEST (CatalogueProxy, GivesNoResourceWhenNoResponseArrives)
{
    CatalogueServer server;
    // The second argument is a timeout in milliseconds: the fetch must give up after at least 900
    // ms but well before 6 s.
    const CatalogueProxy impatient (server.root(), 1000);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (impatient.fetch ("orrestapi/stall", {}).has_value());
    const auto waited = juce::Time::getMillisecondCounterHiRes() - started;
    EXPECT_GE (waited, 900.0);
    EXPECT_LT (waited, 6000.0);

    // The port is bound and then released when the probe leaves the scope, so nothing listens
    // there and the connection is refused.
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

    // Reads the apiRoot member of the JSON the page gets at /orrestapi-root.json.
    const auto servedRoot = [&rig]
    {
        const auto answer = rig.request ("/orrestapi-root.json");
        EXPECT_TRUE (answer.has_value());
        EXPECT_EQ (answer ? answer->mimeType : juce::String(), "application/json");
        return juce::JSON::parse (textOf (answer))["apiRoot"].toString();
    };

    // With or without a trailing slash, and with a path, the served root always ends in '/' and
    // prefixes what addressFor builds, so the page and the proxy agree.
    for (const auto* configured : { "http://127.0.0.1:4567", "http://127.0.0.1:4567/", "https://api.test/v1/" })
    {
        ScopedEnvironment apiRoot ("ORREST_API_ROOT", configured);
        const auto root = servedRoot();
        EXPECT_TRUE (root.endsWithChar ('/')) << root;
        EXPECT_EQ (root + "releases?limit=200", CatalogueProxy().addressFor ("orrestapi/releases", {})) << configured;
    }

    {
        // Sets the variable to empty rather than removing it; the root then falls back to the
        // built-in default.
        ScopedEnvironment unset ("ORREST_API_ROOT", {});
        EXPECT_EQ (servedRoot(), QUORLIN_API_ROOT);
    }

    // The root document is served only at its exact path, not under /assets/.
    EXPECT_FALSE (rig.request ("/assets/orrestapi-root.json").has_value());
}

TEST (CatalogueProxy, RequestsTheAgreedAddressFromTheConfiguredRoot)
{
    // This root has no trailing slash, yet the expected address shows one inserted before the
    // path.
    const CatalogueProxy proxy ("https://catalogue.test/v1");

    EXPECT_EQ (proxy.addressFor ("orrestapi/releases", {}), "https://catalogue.test/v1/releases?limit=200");

    {
        ScopedEnvironment unset ("ORREST_API_ROOT", {});
        EXPECT_EQ (CatalogueProxy::configuredApiRoot(), QUORLIN_API_ROOT);
    }
    ScopedEnvironment set ("ORREST_API_ROOT", "http://127.0.0.1:9/");
    EXPECT_EQ (CatalogueProxy::configuredApiRoot(), "http://127.0.0.1:9/");
}

// With false, slashes and colons are escaped too, so the whole address fits in one /goto/ segment;
// the server unescapes it.
juce::String escaped (const juce::String& address)
{
    return juce::URL::addEscapeChars (address, false);
}

TEST (CatalogueProxy, FollowsRedirectsOnlyWithinTheLoopbackRootsOwnOrigin)
{
    // A second server lets the test show that no refused redirect ever reached another port.
    CatalogueServer server, elsewhere;
    const CatalogueProxy proxy (server.root());

    const auto within = proxy.fetch ("orrestapi/goto/" + escaped (server.root() + "private"), {});
    EXPECT_EQ (textOf (within), "secret");

    for (const auto& target : { elsewhere.root() + "private",
                                juce::String ("http://localhost:") + juce::String (server.root().fromLastOccurrenceOf (":", false, false)) + "private",
                                juce::String ("ftp://127.0.0.1/private"),
                                juce::String ("file:///etc/passwd"),
                                juce::String ("https://catalogue.test/releases") })
        EXPECT_FALSE (proxy.fetch ("orrestapi/goto/" + escaped (target), {}).has_value()) << target;

    // Proves none of those redirects were followed to the other server.
    EXPECT_TRUE (elsewhere.requests().isEmpty());

    // The sixth redirect is not followed: its response is the answer.
    const auto tooFar = proxy.fetch ("orrestapi/hop/6", {});
    // /hop/6 would need seven hops; the stop yields a resource holding the empty 302 body rather
    // than no resource.
    ASSERT_TRUE (tooFar.has_value());
    EXPECT_TRUE (tooFar->data.empty());
    // Shows the chain stopped after /hop/1's redirect: /hop/0 was never requested.
    EXPECT_FALSE (server.requests().contains ("/hop/0"));
}

TEST (CatalogueProxy, RedirectsOnlyToHttpsElsewhere)
{
    struct Case
    {
        const char* root;
        const char* from;
        const char* location;
        const char* target; // nullptr: refused
    };

    // For an https root, an https location on another host is followed and scheme-relative gains
    // https. Paths resolve against the current address, dropping its query (8 replaces 7).
    // Refused: downgrades to http, other schemes, userinfo and backslashes. An http remote root
    // may only go up to https. A loopback root follows same-origin http, here with any host case
    // and an explicit default port.
    const Case cases[] {
        { "https://api.test/v1/", "https://api.test/v1/releases", "https://cdn.test/a.mp3", "https://cdn.test/a.mp3" },
        { "https://api.test/v1/", "https://api.test/v1/releases", "//cdn.test/a.mp3", "https://cdn.test/a.mp3" },
        { "https://api.test/v1/", "https://api.test/v1/releases/7", "/v2/releases/7", "https://api.test/v2/releases/7" },
        { "https://api.test/v1/", "https://api.test/v1/releases/7?x=1", "8", "https://api.test/v1/releases/8" },
        { "https://api.test/v1/", "https://api.test/v1/releases", "http://api.test/v1/releases", nullptr },
        { "https://api.test/v1/", "https://api.test/v1/releases", "http://127.0.0.1:8000/private", nullptr },
        { "https://api.test/v1/", "https://api.test/v1/releases", "ftp://api.test/releases", nullptr },
        { "https://api.test/v1/", "https://api.test/v1/releases", "file:///etc/passwd", nullptr },
        { "https://api.test/v1/", "https://api.test/v1/releases", "https://api.test@evil.test/", nullptr },
        { "https://api.test/v1/", "https://api.test/v1/releases", "https:\\\\evil.test/", nullptr },
        { "http://api.test/", "http://api.test/releases", "http://api.test/other", nullptr },
        { "http://api.test/", "http://api.test/releases", "https://api.test/releases", "https://api.test/releases" },
        { "http://127.0.0.1:8000/", "http://127.0.0.1:8000/releases", "/releases/2", "http://127.0.0.1:8000/releases/2" },
        { "http://127.0.0.1:8000/", "http://127.0.0.1:8000/releases", "http://127.0.0.1:8001/releases", nullptr },
        { "http://127.0.0.1:8000/", "http://127.0.0.1:8000/releases", "https://127.0.0.1:8000/releases", nullptr },
        { "http://localhost/", "http://localhost/releases", "http://LOCALHOST:80/x", "http://LOCALHOST:80/x" },
    };

    for (const auto& c : cases)
    {
        const auto target = CatalogueProxy::redirectTarget (c.root, c.from, c.location);
        // Refusal is an empty optional; value_or turns both sides into comparable strings.
        EXPECT_EQ (target.value_or ("<refused>"), c.target != nullptr ? c.target : "<refused>") << c.root << " " << c.location;
    }
}

TEST (CatalogueProxy, RefusesPathsThatClimbAboveTheRoot)
{
    struct Case
    {
        const char* rest;
        bool stays;
    };

    // As the rows show, escaped dots and escaped slashes or backslashes count like plain ones, so
    // %2e%2e climbs just as .. does. A .. that only cancels a segment below, or shares a segment
    // with other characters, stays below the root.
    const Case cases[] {
        { "releases/r-42", true },
        { "", true },
        { "releases/../assets/a/preview-audio", true },
        { "assets/..%2Fodd%2Fa%3Fx%3D../preview-audio", true },
        { "releases/crate%2F2%3Fb..", true },
        { "..", false },
        { "../private/admin", false },
        { "releases/../../private", false },
        { "%2e%2e/private", false },
        { "%2E%2E%2Fprivate", false },
        { "..%2fprivate", false },
        { "releases/.%2e/.%2E/x", false },
        { "..\\private", false },
        { "releases%5C..%5C..%5Cx", false },
        { "./../x", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CatalogueProxy::staysBelowRoot (c.rest), c.stays) << c.rest;

    CatalogueServer server;
    // The root has a path, api/, so climbing out of it would reach /private on the same server.
    ScopedEnvironment apiRoot ("ORREST_API_ROOT", server.root() + "api/");
    EditorRig rig;

    EXPECT_FALSE (rig.request ("/orrestapi/../../private").has_value());
    EXPECT_FALSE (rig.request ("/orrestapi/..%2f..%2fprivate").has_value());
    // Neither request reached the server at all.
    EXPECT_TRUE (server.requests().isEmpty()) << server.requests().joinIntoString (" ");
}

TEST (CatalogueProxy, RefusesARootThatIsNotHttp)
{
    // Rejected here: schemes other than http and https, no scheme, an empty host, and userinfo.
    for (const auto* root : { "file:///etc/", "ftp://127.0.0.1/", "javascript:alert(1)//", "127.0.0.1:8000/", "http:///x/", "https://user@api.test/" })
    {
        EXPECT_FALSE (CatalogueProxy::isUsableRoot (root)) << root;
        // An unusable root makes both fetch and rootResource give nothing.
        EXPECT_FALSE (CatalogueProxy (root).fetch ("orrestapi/releases", {}).has_value()) << root;
        EXPECT_FALSE (CatalogueProxy (root).rootResource().has_value()) << root;
    }

    // Scheme case does not matter, and a bracketed IPv6 loopback host is accepted.
    for (const auto* root : { "https://api.test/v1/", "HTTP://127.0.0.1:8000/", "http://[::1]:8000/" })
        EXPECT_TRUE (CatalogueProxy::isUsableRoot (root)) << root;

    ScopedEnvironment apiRoot ("ORREST_API_ROOT", "file:///etc/");
    // The editor reports the unusable root on stderr while it is built, so the capture brackets
    // only its construction.
    testing::internal::CaptureStderr();
    EditorRig rig;
    const auto said = juce::String (testing::internal::GetCapturedStderr());

    EXPECT_TRUE (said.contains ("file:///etc/") && said.contains ("not an http or https address")) << said;
    EXPECT_FALSE (rig.request ("/orrestapi/passwd").has_value());
    EXPECT_FALSE (rig.request ("/orrestapi-root.json").has_value());
}

TEST (CatalogueProxy, GivesNoResourceForAnAnswerAboveTheCap)
{
    CatalogueServer server;
    // With a cap of 100000 bytes, an answer of exactly that size is kept and one byte more gives
    // no resource, whether or not the length was announced.
    const auto proxy = CatalogueProxy (server.root()).withMaxAnswerBytes (100000);

    struct Case
    {
        const char* path;
        bool answered;
    };

    for (const auto& c : { Case { "orrestapi/big/100000", true },
                           Case { "orrestapi/big/100001", false },
                           Case { "orrestapi/unannounced/100000", true },
                           Case { "orrestapi/unannounced/100001", false },
                           Case { "orrestapi/big/0", true } })
    {
        const auto answer = proxy.fetch (c.path, {});
        EXPECT_EQ (answer.has_value(), c.answered) << c.path;

        if (answer.has_value())
            EXPECT_EQ (answer->data.size(), (size_t) juce::String (c.path).getTrailingIntValue()) << c.path;
    }

    // What the catalogue really sends, its largest preview, is far below the default cap.
    size_t largestLoop = 0;
    // Finds the largest .wav in the assets folder beside the tests folder, located from this
    // source file's own path.
    for (const auto& f : juce::File (__FILE__).getParentDirectory().getParentDirectory().getSiblingFile ("assets").findChildFiles (juce::File::findFiles, false, "*.wav"))
        largestLoop = std::max (largestLoop, (size_t) f.getSize());
    // The largest loop is over 1 MiB, and four times it must still fit under the default cap.
    EXPECT_GT (largestLoop, size_t { 1 } << 20);
    EXPECT_LT (largestLoop * 4, CatalogueProxy::defaultMaxAnswerBytes);
}

TEST (CatalogueProxy, EndsAWholeRequestAtItsDeadline)
{
    // pumpUntil drives the message loop, which needs JUCE's GUI initialisation here.
    juce::ScopedJuceInitialiser_GUI gui;
    CatalogueServer server;
    CatalogueRequests requests;
    // The outer optional says whether the callback ran; the inner one says whether it carried a
    // resource.
    std::optional<std::optional<CatalogueProxy::Resource>> answer;

    // 200 bytes a second never trips a stall timer: only the deadline ends it.
    requests.start (CatalogueProxy (server.root()).withDeadlineMs (1500), "orrestapi/trickle", {},
                    [&answer] (auto resource)
                    { answer = std::move (resource); });

    // 60 s is far above the 1.5 s deadline but below the 100 s a full trickle would take.
    ASSERT_TRUE (pumpUntil ([&answer]
                            { return answer.has_value(); },
                            60000));
    EXPECT_FALSE (answer->has_value());
    // The server notices the hang-up when its next 20-byte piece fails to send.
    EXPECT_TRUE (pumpUntil ([&server]
                            { return server.abandoned() == 1; }));
}

TEST (CatalogueProxy, ARequestUnderWayHoldsUpNothingElse)
{
    CatalogueServer stalling, answering;
    ScopedEnvironment apiRoot ("ORREST_API_ROOT", stalling.root());
    EditorRig rig;

    bool stalledAnswered = false;
    // Starts a catalogue request on the page host without waiting, so it stays open while the rest
    // of the test runs.
    rig.pageHost.provideResource ("/orrestapi/stall", [&stalledAnswered] (auto)
                                  { stalledAnswered = true; });
    // Waits until the stalling server has actually received that request.
    ASSERT_TRUE (pumpUntil ([&stalling]
                            { return stalling.requests().size() == 1; }));

    // Another resource is still served while the stalled request is open.
    EXPECT_TRUE (rig.request ("/").has_value());

    const auto statesBefore = rig.eventsNamed ("hyFromNative").size();
    // The editor keeps emitting hyFromNative events in the meantime.
    EXPECT_TRUE (pumpUntil ([&]
                            { return rig.eventsNamed ("hyFromNative").size() >= statesBefore + 2; }));

    // The root is read per request, so this fetch goes to the other server and is answered while
    // the first request stays stalled.
    ScopedEnvironment otherRoot ("ORREST_API_ROOT", answering.root());
    EXPECT_EQ (textOf (rig.request ("/orrestapi/releases/r-1")), R"({"path":"/releases/r-1"})");
    EXPECT_FALSE (stalledAnswered);
}

TEST (CatalogueProxy, ClosingTheWindowMidRequestCancelsIt)
{
    CatalogueServer stalling, trickling;
    EditorRig rig;
    int answered = 0;

    // Opens one request that never gets an answer and one that trickles, each to its own server
    // under its own root.
    for (auto [server, path] : { std::pair { &stalling, "/orrestapi/stall" }, std::pair { &trickling, "/orrestapi/trickle" } })
    {
        ScopedEnvironment apiRoot ("ORREST_API_ROOT", server->root());
        rig.pageHost.provideResource (path, [&answered] (auto)
                                      { ++answered; });
        ASSERT_TRUE (pumpUntil ([asked = server]
                                { return asked->requests().size() == 1; }));
    }

    // Destroying the editor must close both connections, which both servers count as abandoned,
    // and neither callback may run.
    rig.editor.reset();

    EXPECT_TRUE (pumpUntil ([&]
                            { return stalling.abandoned() == 1 && trickling.abandoned() == 1; }));
    EXPECT_EQ (answered, 0);
}
} // namespace
