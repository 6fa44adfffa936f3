/*
 * Answers the page's resource requests. provideSharedResource serves only the page and non-audio
 * files from the embedded assets, which is enough for a page shown before its window exists.
 * provideResource routes catalogue paths to catalogueRequests, which answers later. All other
 * paths are answered at once through provideLocalResource: dropped files, the catalogue root, the
 * running capture as WAV, the restored source, and finally any embedded asset by file name.
 */
#include "editor/HalyardEditor.h"
#include "editor/BridgeContract.h"
#include "editor/BridgeTrace.h"
#include "editor/CaptureWav.h"
#include "editor/CatalogueProxy.h"

#include <BinaryData.h>

namespace
{
using Resource = HalyardEditor::WebBrowser::Resource;

std::vector<std::byte> copyOf (const void* data, size_t size)
{
    const auto* bytes = static_cast<const std::byte*> (data);
    return { bytes, bytes + size };
}

std::optional<Resource> assetNamed (const juce::String& fileName)
{
    // A linear search by each asset's original file name; the first match wins.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* resourceName = BinaryData::namedResourceList[i];

        if (fileName != BinaryData::getNamedResourceOriginalFilename (resourceName))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName, size);
        return Resource { copyOf (data, (size_t) size), mimeTypeForFile (fileName) };
    }

    return std::nullopt;
}

// Written from the capture storage where it lies: a copy of it first would double the fresh
// memory the answer touches, and for a long capture that is most of its time.
std::optional<Resource> captureWav (const HalyardProcessor& p)
{
    const auto storage = p.useCaptureStorage();
    // When the storage is unavailable the count is zero, and the request gets no answer body.
    const auto count = storage ? p.capturedSamples.load() : size_t {};

    if (count == 0 || p.captureBuffers.empty())
        return std::nullopt;

    std::vector<WavChannel> channels;

    for (const auto& buffer : p.captureBuffers)
        channels.push_back ({ buffer.data(), std::min (count, buffer.size()) });

    return Resource { makeWav16 (channels, count, p.sampleRate), "audio/wav" };
}

/** The request's path below the root, without its leading "/"; the root itself is the page. */
juce::String pathOf (const juce::String& url)
{
    // For example, "/?x=1" becomes the page, and "/assets/app.js?v=2" becomes "assets/app.js".
    const auto queryStart = url.indexOfChar ('?');
    const auto path = (queryStart < 0 ? url : url.substring (0, queryStart)).trimCharactersAtStart ("/");
    return path.isEmpty() ? juce::String (bridge::resource::page) : path;
}
} // namespace

std::optional<HalyardEditor::WebBrowser::Resource> HalyardEditor::provideSharedResource (const juce::String& url)
{
    const auto path = pathOf (url);

    // Only the page and paths under the asset folder are shared; anything else is left to the
    // window's own provider.
    if (path != bridge::resource::page && ! path.startsWith (bridge::resource::assetFolder))
        return std::nullopt;

    // Only the last path segment is compared, so folders in the request do not affect which asset
    // matches.
    auto file = assetNamed (path.fromLastOccurrenceOf ("/", false, false));

    // The loops are left to the window: decoding one and building its fills would cost a
    // page that may wait for hours.
    if (! file.has_value() || file->mimeType.startsWith ("audio/"))
        return std::nullopt;

    return file;
}

void HalyardEditor::provideResource (const juce::String& url, WebBrowser::ResourceAnswer answer)
{
    const auto queryStart = url.indexOfChar ('?');
    const auto path = pathOf (url);
    const auto query = queryStart < 0 ? juce::String() : url.substring (queryStart + 1);

    // The answer is moved into the request, which calls it once the catalogue server replies;
    // nothing is returned here.
    if (path.startsWith (bridge::resource::catalogueFolder))
        return catalogueRequests.start (CatalogueProxy(), path, query, std::move (answer));

    answer (provideLocalResource (path));
}

std::optional<HalyardEditor::WebBrowser::Resource> HalyardEditor::provideLocalResource (const juce::String& path)
{
    // Before any drop, or without a drop handler, these paths get nothing.
    if (path.startsWith (PageFileDrop::folder))
        return fileDrop != nullptr ? fileDrop->provide (path) : std::nullopt;

    if (path == CatalogueProxy::rootResourcePath)
        return CatalogueProxy().rootResource();

    if (path == bridge::resource::capture)
    {
        // The time taken to build the WAV is traced only when there is a capture to serve.
        const auto started = juce::Time::getMillisecondCounterHiRes();
        auto answer = captureWav (processorRef);

        if (answer.has_value())
            trace.captureServed (&processorRef, answer->data, juce::Time::getMillisecondCounterHiRes() - started);

        return answer;
    }

    if (path == bridge::resource::restore)
    {
        if (restoreSnapshot.wav.isEmpty())
            return std::nullopt;

        return Resource { copyOf (restoreSnapshot.wav.getData(), restoreSnapshot.wav.getSize()), "audio/wav" };
    }

    // Unlike the shared provider, this fallback also serves embedded audio files.
    return assetNamed (path.fromLastOccurrenceOf ("/", false, false));
}
