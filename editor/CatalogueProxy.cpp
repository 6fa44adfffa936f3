#include "editor/CatalogueProxy.h"

namespace
{
const juce::String proxyPrefix { bridge::resource::catalogueFolder };
}

juce::String CatalogueProxy::configuredApiRoot()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ORREST_API_ROOT", {});
    return fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (QUORLIN_API_ROOT);
}

CatalogueProxy::CatalogueProxy (juce::String root, int timeout)
    : apiRoot (root.endsWithChar ('/') ? root : root + "/"),
      timeoutMs (timeout)
{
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

juce::URL::InputStreamOptions CatalogueProxy::streamOptions() const
{
    return juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
        .withConnectionTimeoutMs (timeoutMs)
        .withNumRedirectsToFollow (maxRedirects);
}

std::optional<CatalogueProxy::Resource> CatalogueProxy::fetch (const juce::String& path, const juce::String& query) const
{
    const auto stream = juce::URL (addressFor (path, query)).createInputStream (streamOptions());

    if (stream == nullptr)
        return std::nullopt;

    juce::MemoryBlock body;
    stream->readIntoMemoryBlock (body);

    const auto* bytes = static_cast<const std::byte*> (body.getData());
    return Resource { { bytes, bytes + body.getSize() }, mimeTypeForPath (path) };
}

CatalogueProxy::Resource CatalogueProxy::rootResource() const
{
    auto* description = new juce::DynamicObject();
    description->setProperty ("apiRoot", apiRoot);
    const auto json = juce::JSON::toString (juce::var (description), true);

    const auto* bytes = reinterpret_cast<const std::byte*> (json.toRawUTF8());
    return Resource { { bytes, bytes + json.getNumBytesAsUTF8() }, "application/json" };
}

juce::String CatalogueProxy::mimeTypeForPath (const juce::String& path)
{
    return path.contains (bridge::resource::previewAudio) ? "audio/mpeg" : "application/json";
}
