/*
 * Forwards the page's catalogue requests to a configured http or https server and returns the body
 * with a MIME type. fetch first checks the root and checks that the path cannot climb above it. It
 * then builds the address and connects hop by hop, so every redirect passes redirectTarget, and
 * reads the body through readBody under a size cap. A Cancellation holds the live stream behind a
 * mutex, so cancel can abort a connect or read while fetch is blocked in it. The with methods
 * return modified copies and leave the original as it was.
 */
#include "editor/CatalogueProxy.h"

#include <iostream>

namespace
{
// The page's paths start with this folder. Its length is cut off before the rest is appended to
// the root or checked.
const juce::String proxyPrefix { bridge::resource::catalogueFolder };

/** Scheme, host and port of an http or https address; none for anything else, or for an
    address that carries a user name, which could make one host read like another. */
struct Origin
{
    juce::String scheme, host, port;

    bool operator== (const Origin& o) const { return scheme == o.scheme && host == o.host && port == o.port; }

    bool isLoopback() const { return host == "localhost" || host.startsWith ("127.") || host == "[::1]"; }
};

std::optional<Origin> originOf (const juce::String& address)
{
    if (! address.contains ("://"))
        return std::nullopt;

    const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    const auto authority = address.fromFirstOccurrenceOf ("://", false, false).initialSectionNotContaining ("/?#\\");

    if ((scheme != "http" && scheme != "https") || authority.isEmpty() || authority.containsChar ('@'))
        return std::nullopt;

    // For a bracketed IPv6 host the port follows "]:". Without one, indexOf gives -1, so portStart
    // is 0 and the whole authority is the host. Otherwise the last colon splits it:
    // "example.org:8080" gives "example.org" and "8080".
    const auto portStart = authority.startsWithChar ('[') ? authority.indexOf ("]:") + 1 : authority.lastIndexOfChar (':');
    auto host = portStart > 0 ? authority.substring (0, portStart) : authority;
    auto port = portStart > 0 ? authority.substring (portStart + 1) : juce::String();

    if (port.isEmpty())
        port = scheme == "https" ? "443" : "80";

    if (host.isEmpty() || ! port.containsOnly ("0123456789"))
        return std::nullopt;

    return Origin { scheme, host.toLowerCase(), juce::String (port.getIntValue()) };
}

/** Where a Location header points, read against the address that answered with it. */
juce::String resolveLocation (const juce::String& base, const juce::String& location)
{
    // A location that starts with a scheme and a ':' is already absolute and is returned as it is.
    const auto schemeLength = location.initialSectionContainingOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.").length();

    if (schemeLength > 0 && location[schemeLength] == ':')
        return location;

    const auto scheme = base.upToFirstOccurrenceOf ("://", false, false);

    if (location.startsWith ("//"))
        return scheme + ":" + location;

    const auto rest = base.fromFirstOccurrenceOf ("://", false, false);
    const auto authority = rest.initialSectionNotContaining ("/?#");
    const auto origin = scheme + "://" + authority;

    if (location.startsWithChar ('/'))
        return origin + location;

    const auto path = rest.substring (authority.length()).initialSectionNotContaining ("?#");
    return origin + (path.containsChar ('/') ? path.upToLastOccurrenceOf ("/", true, false) : juce::String ("/")) + location;
}

bool isRedirect (int status)
{
    // Any other status, success or not, falls through to reading the body.
    return status == 301 || status == 302 || status == 303 || status == 307;
}

std::string percentDecoded (const juce::String& text)
{
    const std::string raw (text.toRawUTF8());
    std::string decoded;

    for (size_t i = 0; i < raw.size(); ++i)
    {
        // A '%' needs two characters after it. Invalid hex keeps the '%' as it is. Decoding runs
        // once, so "%2e%2E" becomes "..", but "%252e" becomes "%2e".
        if (raw[i] == '%' && i + 2 < raw.size())
        {
            const auto high = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) raw[i + 1]);
            const auto low = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) raw[i + 2]);

            if (high >= 0 && low >= 0)
            {
                decoded += (char) ((high << 4) | low);
                i += 2;
                continue;
            }
        }

        decoded += raw[i];
    }

    return decoded;
}
} // namespace

juce::String CatalogueProxy::configuredApiRoot()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ORREST_API_ROOT", {});
    // Falls back to the QUORLIN_API_ROOT macro when the variable is empty or unset.
    return fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (QUORLIN_API_ROOT);
}

bool CatalogueProxy::isUsableRoot (const juce::String& root)
{
    return originOf (root).has_value();
}

bool CatalogueProxy::checkConfiguredRoot()
{
    const auto root = configuredApiRoot();

    if (isUsableRoot (root))
        return true;

    std::cerr << "Quorlin: the catalogue server address \"" << root
              << "\" (ORREST_API_ROOT) is not an http or https address; the library has no server." << std::endl;
    return false;
}

CatalogueProxy::CatalogueProxy (juce::String root, int timeout)
    : apiRoot (root.endsWithChar ('/') ? root : root + "/"),
      timeoutMs (timeout)
{
}

CatalogueProxy CatalogueProxy::withDeadlineMs (int ms) const
{
    auto copy = *this;
    copy.deadlineMs = ms;
    return copy;
}

CatalogueProxy CatalogueProxy::withMaxAnswerBytes (size_t bytes) const
{
    auto copy = *this;
    copy.maxAnswerBytes = bytes;
    return copy;
}

juce::String CatalogueProxy::addressFor (const juce::String& path, const juce::String& query) const
{
    auto address = apiRoot + path.substring (proxyPrefix.length());

    if (query.isNotEmpty())
        address << "?" << query;
    else if (path == bridge::resource::catalogueReleases)
        address << "?limit=200";

    return address;
}

bool CatalogueProxy::staysBelowRoot (const juce::String& path)
{
    const auto decoded = percentDecoded (path);
    int depth = 0;
    size_t start = 0;

    // A server may read a backslash as a separator, so it counts as one here.
    while (start <= decoded.size())
    {
        const auto end = std::min (decoded.find_first_of ("/\\", start), decoded.size());
        const auto segment = decoded.substr (start, end - start);

        if (segment == "..")
        {
            // Fails on the first ".." that would climb above the root, even if later segments go
            // back down: "../a" is refused.
            if (--depth < 0)
                return false;
        }
        else if (! segment.empty() && segment != ".")
        {
            ++depth;
        }

        start = end + 1;
    }

    return true;
}

void CatalogueProxy::Cancellation::cancel()
{
    const std::lock_guard<std::mutex> guard (lock);
    // Set under the same lock as attach, so a stream attached after cancel is refused rather than
    // left running.
    cancelled = true;

    if (stream != nullptr)
        stream->cancel();
}

bool CatalogueProxy::Cancellation::isCancelled() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cancelled;
}

bool CatalogueProxy::Cancellation::attach (juce::WebInputStream* s)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Once cancelled, attach stores nothing and returns false, and fetch treats that as failure.
    stream = cancelled ? nullptr : s;
    return ! cancelled;
}

std::optional<CatalogueProxy::Resource> CatalogueProxy::fetch (const juce::String& path, const juce::String& query) const
{
    Cancellation never;
    return fetch (path, query, never);
}

std::optional<CatalogueProxy::Resource> CatalogueProxy::fetch (const juce::String& path, const juce::String& query,
                                                               Cancellation& cancellation) const
{
    // Only the part after the prefix is checked, since only that part is appended below the root.
    if (! isUsableRoot (apiRoot) || ! staysBelowRoot (path.substring (proxyPrefix.length())))
        return std::nullopt;

    auto address = addressFor (path, query);

    // Redirects are followed here rather than by the stream, so that each hop is checked.
    for (int redirects = 0;; ++redirects)
    {
        const juce::URL url (address);
        juce::WebInputStream stream (url, false);
        stream.withConnectionTimeout (timeoutMs).withNumRedirectsToFollow (0);

        // Detaches on every exit from the loop body, continue included, so cancel never reaches a
        // destroyed stream.
        const juce::ScopeGuard detach { [&cancellation]
                                        { cancellation.attach (nullptr); } };

        if (! cancellation.attach (&stream) || ! stream.connect (nullptr) || stream.isError())
            return std::nullopt;

        const auto location = stream.getResponseHeaders()["Location"].trim();

        // After maxRedirects hops, a further redirect is not followed; its own body is read and
        // returned instead.
        if (isRedirect (stream.getStatusCode()) && location.isNotEmpty() && redirects < maxRedirects)
        {
            // toString(true) keeps the query, so a relative Location resolves against the full
            // address.
            const auto target = redirectTarget (apiRoot, url.toString (true), location);

            if (! target.has_value())
                return std::nullopt;

            address = *target;
            continue;
        }

        auto body = readBody (stream, cancellation);

        if (! body.has_value() || cancellation.isCancelled())
            return std::nullopt;

        // The MIME type comes from the page's path, not from the server's headers.
        return Resource { std::move (*body), mimeTypeForPath (path) };
    }
}

std::optional<juce::String> CatalogueProxy::redirectTarget (const juce::String& root, const juce::String& from, const juce::String& location)
{
    const auto address = resolveLocation (from, location);
    const auto rootOrigin = originOf (root);
    const auto target = originOf (address);

    if (! rootOrigin.has_value() || ! target.has_value())
        return std::nullopt;

    // Our own test server is plain http on the loopback address; it may only send us to itself.
    if (rootOrigin->scheme == "http" && rootOrigin->isLoopback())
        return *target == *rootOrigin ? std::optional (address) : std::nullopt;

    // Any other root may redirect to any https address on any host; a plain http target is
    // refused.
    return target->scheme == "https" ? std::optional (address) : std::nullopt;
}

std::optional<std::vector<std::byte>> CatalogueProxy::readBody (juce::WebInputStream& stream, const Cancellation& cancellation) const
{
    constexpr size_t chunk = 64 * 1024;
    const auto announced = stream.getTotalLength();

    // A declared length over the cap fails before any read. An unknown length is negative and
    // passes.
    if (announced > (juce::int64) maxAnswerBytes)
        return std::nullopt;

    std::vector<std::byte> body;

    if (announced > 0)
        body.reserve ((size_t) announced);

    // Read straight into the answer. Once it holds what was announced (or when nothing was),
    // a small read shows whether more comes before it grows.
    while (! cancellation.isCancelled())
    {
        const auto used = body.size();

        if (used == body.capacity())
        {
            std::byte probe[4096];
            const auto n = stream.read (probe, (int) sizeof (probe));

            if (n <= 0)
                return body;

            // Going past the cap fails; reaching it exactly is accepted.
            if (used + (size_t) n > maxAnswerBytes)
                return std::nullopt;

            body.insert (body.end(), probe, probe + n);
            continue;
        }

        // The cap plus one lets a read overshoot by a single byte. That tells an answer of exactly
        // the cap from a longer one. used never exceeds the cap here, so at least one byte is
        // asked for.
        const auto wanted = std::min ({ chunk, body.capacity() - used, maxAnswerBytes + 1 - used });
        body.resize (used + wanted);
        const auto n = stream.read (body.data() + used, (int) wanted);
        // Shrinks back to what arrived, counting a negative n as zero.
        body.resize (used + (size_t) std::max (0, n));

        if (n <= 0)
            return body;

        if (body.size() > maxAnswerBytes)
            return std::nullopt;
    }

    // Reached only when cancelled between reads, and the partial body is discarded.
    return std::nullopt;
}

std::optional<CatalogueProxy::Resource> CatalogueProxy::rootResource() const
{
    if (! isUsableRoot (apiRoot))
        return std::nullopt;

    // The var takes ownership of the DynamicObject through its reference count.
    auto* description = new juce::DynamicObject();
    description->setProperty ("apiRoot", apiRoot);
    const auto json = juce::JSON::toString (juce::var (description), true);

    const auto* bytes = reinterpret_cast<const std::byte*> (json.toRawUTF8());
    return Resource { { bytes, bytes + json.getNumBytesAsUTF8() }, "application/json" };
}

juce::String CatalogueProxy::mimeTypeForPath (const juce::String& path)
{
    // A path with preview-audio anywhere in it is served as MPEG audio, and everything else as
    // JSON.
    return path.contains (bridge::resource::previewAudio) ? "audio/mpeg" : "application/json";
}
