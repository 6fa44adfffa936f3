/*
 * Resolves one page request synchronously from its URL, with no query string and no leading slash,
 * where an empty path means "plugin.html". Requests go, in order, to dropped files, the catalogue
 * proxy, the catalogue root, a copy of the capture as WAV, the restored source, and the embedded
 * assets matched by file name.
 */
#include "editor/HalyardEditor.h"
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
} // namespace

std::optional<HalyardEditor::WebBrowser::Resource> HalyardEditor::provideResource (const juce::String& url)
{
    const auto queryStart = url.indexOfChar ('?');
    // For example, "/orrestapi/x?q=1" gives path "orrestapi/x" and query "q=1".
    auto path = queryStart < 0 ? url : url.substring (0, queryStart);
    const auto query = queryStart < 0 ? juce::String() : url.substring (queryStart + 1);

    path = path.trimCharactersAtStart ("/");

    if (path.isEmpty())
        path = "plugin.html";

    if (path.startsWith (PageFileDrop::folder))
        return fileDrop != nullptr ? fileDrop->provide (path) : std::nullopt;

    // The catalogue is fetched within this call, so the answer waits for it.
    if (path.startsWith ("orrestapi/"))
        return CatalogueProxy().fetch (path, query);

    if (path == CatalogueProxy::rootResourcePath)
        return CatalogueProxy().rootResource();

    if (path == "capture.wav")
    {
        std::vector<std::vector<float>> channels;
        double rate = 0.0;

        // When the processor gives no capture copy, the request gets nothing.
        if (! processorRef.getCaptureCopy (channels, rate))
            return std::nullopt;

        return Resource { makeWav16 (channels, rate), "audio/wav" };
    }

    // This stays empty when the saved session held no WAV bytes, as with a demo source.
    if (path == "restore.wav")
    {
        if (restoreSnapshot.wav.isEmpty())
            return std::nullopt;

        return Resource { copyOf (restoreSnapshot.wav.getData(), restoreSnapshot.wav.getSize()), "audio/wav" };
    }

    // Only the last path segment is matched, so folders in the request are ignored.
    return assetNamed (path.fromLastOccurrenceOf ("/", false, false));
}
