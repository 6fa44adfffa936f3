/*
 * Forwards file drags from the desktop to the embedded page as events, and serves the dropped
 * files' bytes back to it. Each drop replaces the served map with fresh addresses under a new
 * random batch. provide looks up only those addresses and reads the file from disk at each
 * request.
 */
#include "editor/PageFileDrop.h"

namespace
{
// What a browser's own drop would report as the file's type, from the name's ending.
juce::String typeOf (const juce::File& file)
{
    // Matched against the lowercased extension; for example, "Loop.AIF" gives "aif", which gives
    // "audio/aiff". An unlisted extension gives an empty type.
    static constexpr std::pair<const char*, const char*> types[] {
        { "wav", "audio/wav" },
        { "aif", "audio/aiff" },
        { "aiff", "audio/aiff" },
        { "mp3", "audio/mpeg" },
        { "m4a", "audio/mp4" },
        { "flac", "audio/flac" },
        { "ogg", "audio/ogg" },
        { "mid", "audio/midi" },
        { "midi", "audio/midi" },
    };

    const auto ending = file.getFileExtension().trimCharactersAtStart (".").toLowerCase();

    for (const auto& [extension, type] : types)
        if (ending == extension)
            return type;

    return {};
}
} // namespace

PageFileDrop::PageFileDrop (WebBrowser& v) : view (v) {}

void PageFileDrop::dragEntered()
{
    tellOver (true);
}

void PageFileDrop::dragExited()
{
    tellOver (false);
}

void PageFileDrop::tellOver (bool over)
{
    auto* payload = new juce::DynamicObject();
    payload->setProperty ("over", over);
    view.emitEventIfBrowserIsVisible (bridge::event::fileDrag, juce::var (payload));
}

void PageFileDrop::dropped (const juce::StringArray& paths)
{
    // A drop ends the drag, so the page hears "over" false before the file list.
    tellOver (false);

    // Fresh, unguessable paths for every drop; the previous drop's files are no longer served.
    served.clear();
    const auto batch = juce::Uuid().toString();
    juce::Array<juce::var> files;

    for (const auto& path : paths)
    {
        // Only local files: a dragged address that is not a file path is left out.
        if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
            continue;

        const juce::File file (path);

        // The index counts only accepted files, so skipped paths leave no gaps. For example, if
        // only the second of two paths is a file, it gets index 0.
        const auto address = folder + batch + "/" + juce::String (files.size());
        served[address] = file;

        auto* entry = new juce::DynamicObject();
        entry->setProperty ("name", file.getFileName());
        // The page receives the address with a leading slash, while the map key has none, matching
        // how the resource provider strips it.
        entry->setProperty ("path", "/" + address);
        entry->setProperty ("type", typeOf (file));
        files.add (juce::var (entry));
    }

    auto* payload = new juce::DynamicObject();
    payload->setProperty ("files", files);
    view.emitEventIfBrowserIsVisible (bridge::event::fileDrop, juce::var (payload));
}

std::optional<PageFileDrop::WebBrowser::Resource> PageFileDrop::provide (const juce::String& path) const
{
    const auto it = served.find (path);
    juce::MemoryBlock bytes;

    // The file is read at request time, so a file deleted since the drop gets no answer, and a
    // changed file gives its new contents.
    if (it == served.end() || ! it->second.loadFileAsData (bytes))
        return std::nullopt;

    const auto* data = static_cast<const std::byte*> (bytes.getData());
    const auto type = typeOf (it->second);
    // An unrecognized extension is served as application/octet-stream.
    return WebBrowser::Resource { { data, data + bytes.getSize() }, type.isNotEmpty() ? type : "application/octet-stream" };
}
