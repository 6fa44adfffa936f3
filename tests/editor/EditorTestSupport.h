#pragma once

#include "editor/HalyardEditor.h"
#include "editor/DesktopActions.h"
#include "tests/plugin/ProcessorTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

/** Reaches the editor's private parts that tests need: the timer tick and the export hand-off. */
struct HalyardEditorProbe
{
    static void tick (HalyardEditor& e) { e.timerCallback(); }
    static const juce::String& exportFilename (const HalyardEditor& e) { return e.exports.getExportFilename(); }
    static const juce::String& exportBase64 (const HalyardEditor& e) { return e.exports.getExportBase64(); }
    static ExportHandOff& exports (HalyardEditor& e) { return e.exports; }
    static HalyardEditor::DragBar& dragBar (HalyardEditor& e) { return e.dragBar; }
    static HalyardEditor::WebBrowser& webView (HalyardEditor& e) { return *e.webView; }
};

namespace quorlin::test
{
struct EmittedEvent
{
    juce::String id;
    juce::String json;
};

/** Stands in for the page: records every event the editor emits. */
struct RecordingPeer : webview::WebBrowserComponent::Peer
{
    explicit RecordingPeer (std::vector<EmittedEvent>& e) : events (e) {}

    void goToURL (const juce::String&) override {}
    void emitEvent (const juce::Identifier& id, const juce::String& json) override { events.push_back ({ id.toString(), json }); }
    void visibilityChanged (bool) override {}
    void boundsChanged() override {}

    std::vector<EmittedEvent>& events;
};

struct SaveDialogCall
{
    juce::String title;
    juce::File proposed;
    juce::String pattern;
    int flags = 0;
    DesktopActions::SaveDialogResult finish;
};

/** Records what would have reached the desktop instead of opening anything. */
struct RecordingDesktop
{
    std::vector<SaveDialogCall> dialogs;
    juce::StringArray openedUrls;
    std::vector<juce::StringArray> drags;
    std::vector<std::function<void()>> dragEnds;
    int abandonedDrags = 0;
    bool dragsStart = true;

    DesktopActions::ScopedOverride scope { DesktopActions {
        [this] (const juce::String& title, const juce::File& proposed, const juce::String& pattern, int flags,
                DesktopActions::SaveDialogResult finish)
        {
            dialogs.push_back ({ title, proposed, pattern, flags, std::move (finish) });
            return std::make_unique<juce::FileChooser> (title, proposed, pattern);
        },
        [this] (const juce::String& address)
        { openedUrls.add (address); },
        [this] (const juce::StringArray& files, juce::Component*, std::function<void()> onFinished)
        {
            drags.push_back (files);
            dragEnds.push_back (std::move (onFinished));
            return dragsStart;
        },
        [this] (juce::Component*)
        { ++abandonedDrags; } } };
};

/** Points an environment variable elsewhere for the lifetime of the object. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* n, const juce::String& value) : name (n)
    {
        if (const auto* old = std::getenv (name))
            previous = juce::String (old);

        ::setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedEnvironment()
    {
        if (previous.has_value())
            ::setenv (name, previous->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<juce::String> previous;
};

/** A fresh folder that stands in for the home and temporary folders, removed afterwards.
        The XDG base folders are left unset (empty), so every place derives from the home. */
struct ScratchHome
{
    juce::TemporaryFile holder;
    juce::File root { holder.getFile() };
    bool created = root.createDirectory().wasOk();
    ScopedEnvironment home { "HOME", root.getFullPathName() };
    ScopedEnvironment temp { "TMPDIR", root.getChildFile ("tmp").getFullPathName() };
    ScopedEnvironment config { "XDG_CONFIG_HOME", {} };
    ScopedEnvironment cache { "XDG_CACHE_HOME", {} };
    ScopedEnvironment data { "XDG_DATA_HOME", {} };

    juce::File downloads() const { return root.getChildFile ("Downloads"); }
    juce::File desktop() const { return root.getChildFile ("Desktop"); }
    juce::File dragFolder() const { return root.getChildFile (".cache/Halyard"); }

    /** Writes the user-dirs file that names the desktop's own folders. */
    void nameUserDirs (const juce::String& lines) const
    {
        const auto file = root.getChildFile (".config/user-dirs.dirs");
        file.getParentDirectory().createDirectory();
        file.replaceWithText (lines, false, false, "\n");
    }

    ~ScratchHome() { root.deleteRecursively(); }
};

/** A real processor and an editor on it whose web view talks to a recording page. */
struct EditorRig
{
    explicit EditorRig (double rate = 48000.0) : prepared (rate) { openEditor(); }

    /** Sends one "hyToNative" message the way the page's bridge script does. */
    void send (const juce::String& payloadJson)
    {
        HalyardEditorProbe::webView (*editor).deliverPageMessage (R"({"eventId":"hyToNative","payload":)" + payloadJson + "}");
    }

    /** Asks the web view's resource provider for a path, as the page's fetch does, and runs
            the message loop until the answer comes (a catalogue answer comes later). */
    std::optional<webview::WebBrowserComponent::Resource> request (const juce::String& url) const
    {
        std::optional<std::optional<webview::WebBrowserComponent::Resource>> answer;
        pageHost.provideResource (url, [&answer] (auto resource)
                                  { answer = std::move (resource); });
        pumpUntil ([&answer]
                   { return answer.has_value(); },
                   120000);
        return answer.value_or (std::nullopt);
    }

    void tick() { HalyardEditorProbe::tick (*editor); }

    std::vector<juce::var> eventsNamed (const juce::String& id) const
    {
        std::vector<juce::var> found;

        for (const auto& e : events)
            if (e.id == id)
                found.push_back (juce::JSON::parse (e.json));

        return found;
    }

    /** The last "hyFromNative" payload, or void when none was sent. */
    juce::var lastCaptureState() const
    {
        const auto states = eventsNamed ("hyFromNative");
        return states.empty() ? juce::var() : states.back();
    }

    HalyardProcessor& processor() { return prepared.processor; }
    /** A new window on the same processor, as when the host reopens it. */
    void openEditor()
    {
        editor.reset();
        editor = std::make_unique<HalyardEditor> (prepared.processor);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<EmittedEvent> events;
    webview::WebBrowserComponent::PeerHost pageHost;
    webview::WebBrowserComponent::ScopedPeerFactory peers {
        [this] (webview::WebBrowserComponent&, const webview::WebBrowserComponent::Options&, webview::WebBrowserComponent::PeerHost host)
        {
            pageHost = std::move (host);
            return std::make_unique<RecordingPeer> (events);
        }
    };
    PreparedProcessor prepared;
    std::unique_ptr<HalyardEditor> editor;
};

/** The members of a parsed JSON object, in the order they were written. */
inline juce::StringArray memberNames (const juce::var& object)
{
    juce::StringArray names;

    if (auto* o = object.getDynamicObject())
        for (const auto& property : o->getProperties())
            names.add (property.name.toString());

    return names;
}

/** Base64 text of some bytes, as the page sends it. */
inline juce::String base64Of (const juce::String& text)
{
    return juce::Base64::toBase64 (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

inline juce::String contentsOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block.toString();
}
} // namespace quorlin::test
