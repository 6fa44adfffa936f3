// Real desktop drags with the plug-in's editor under a virtual display, driven by
// xdotool, with DndPeer playing the file manager and the host:
// - from the drag strip into a drop target: the target gets a text/uri-list naming the
//   written export, even after an earlier drop into a target that never answered;
// - from a file manager onto the editor's window: the page hears of the drag and gets
//   the file's bytes by name. A test page stands in for the product's page and reports
//   what it saw, including whether its own drop handling heard of the drop at all.
//
//   DragCheck <scratch folder> <DndPeer> <export file> <file to drop>
//
// Prints "dropped: <path>" for the strip's file, and "PASS" or "FAILED".

#include "editor/HalyardEditor.h"
#include "platform/webview/HelperPeer.h"
#include "tests/support/CheckApplication.h"

#include <iostream>

namespace
{
using webview::WebBrowserComponent;

// A minimal page that loads its script from "dragcheck.js", which the watched peer host below
// serves.
constexpr const char* pageHtml = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>drag check</title>
<style>html, body { margin: 0; height: 100%; background: #203040; }</style>
<script src="dragcheck.js"></script></head><body></body></html>
)html";

// The page script listens in the capture phase and reports the first dragenter, dragover and drop
// it sees, with a file count, or −1 when there is no dataTransfer. It forwards the editor's
// hyFileDrag and hyFileDrop events. For a drop, it fetches the first file's path and reports its
// name, type, size and a checksum that sumOf reproduces on the native side.
constexpr const char* pageScript = R"js(
const backend = window.__JUCE__.backend;
const send = (payload) => backend.emitEvent("hyToNative", payload);
const seen = new Set();
for (const type of ["dragenter", "dragover", "drop"])
  window.addEventListener(type, (e) => {
    e.preventDefault();
    if (seen.has(type)) return;
    seen.add(type);
    send({ type: "page-" + type, files: e.dataTransfer ? e.dataTransfer.files.length : -1 });
  }, true);
backend.addEventListener("hyFileDrag", (p) => send({ type: "fileDrag", over: p.over }));
backend.addEventListener("hyFileDrop", async (p) => {
  const result = { type: "fileDrop", count: p.files.length };
  if (p.files.length > 0) {
    const first = p.files[0];
    const response = await fetch(first.path);
    const bytes = new Uint8Array(await response.arrayBuffer());
    const file = new File([bytes], first.name, { type: first.type });
    let sum = 0;
    for (const b of bytes) sum = (sum * 31 + b) >>> 0;
    Object.assign(result, { name: file.name, mime: file.type, size: file.size, sum });
  }
  send(result);
});
send({ type: "ready" });
)js";

// Gives the UTF-8 bytes of the text without the terminating zero, as a resource body.
std::vector<std::byte> toBytes (const juce::String& text)
{
    const auto* p = reinterpret_cast<const std::byte*> (text.toRawUTF8());
    return { p, p + text.getNumBytesAsUTF8() };
}

// The page's checksum, in native code. Both sides multiply by 31 and add each byte, wrapping to 32
// bits (the page uses >>> 0). For the bytes 1 and 2, the sum is 0 × 31 + 1 = 1, then 1 × 31 + 2 =
// 33.
juce::int64 sumOf (const juce::MemoryBlock& bytes)
{
    juce::uint32 sum = 0;

    for (size_t i = 0; i < bytes.getSize(); ++i)
        sum = sum * 31 + static_cast<juce::uint8> (bytes[i]);

    return sum;
}

// Runs the check as a chain of asynchronous steps on the message thread. The steps are a drag into
// a silent target, a drag into a real target, a drop onto the editor and a screenshot. Each step
// starts the next from a callback. A timer bounds each wait for a page message, and failures are
// counted and reported through done.
class Check : private juce::Timer,
              private quorlin::test::FailureCount
{
public:
    // The arguments arrive in usage order. Opening the editor is posted to the message loop, so it
    // runs once the application is up and not inside the constructor.
    Check (const juce::StringArray& args, std::function<void (int)> whenDone)
        : scratch (args[0]), peerProgram (args[1]), exportFile (args[2]), dropFile (args[3]), done (std::move (whenDone))
    {
        juce::MessageManager::callAsync ([this]
                                         { openEditor(); });
    }

    // Stops any pending timeout before the editor goes, so a late timerCallback cannot act on a
    // destroyed window.
    ~Check() override
    {
        stopTimer();
        editor.reset();
    }

private:
    using Step = std::function<void (const juce::var&)>;

    // Builds a processor at 48 kHz with 512-sample blocks, then its editor with the test page in
    // place of the real one. It places the editor at the screen's top-left, where the drag
    // coordinates below expect it, and waits up to 20 s for the page's "ready".
    void openEditor()
    {
        processor = std::make_unique<HalyardProcessor>();
        processor->prepareToPlay (48000.0, 512);

        // The editor as it is, but with the test page in place of the product's page.
        const WebBrowserComponent::ScopedPeerFactory testPage ([this] (WebBrowserComponent& owner, const WebBrowserComponent::Options& o,
                                                                       WebBrowserComponent::PeerHost host)
                                                               {
            // The host passed on to the helper peer wraps the editor's own host. The test page and
            // script are answered here, and every other URL, including the /dropped/ paths, still
            // goes to the editor's provider.
            WebBrowserComponent::PeerHost watched {
                [provide = host.provideResource] (const juce::String& url, WebBrowserComponent::ResourceAnswer answer)
                {
                    // The query is cut off before matching, so "/?x" also gets the test page.
                    const auto path = url.upToFirstOccurrenceOf ("?", false, false);

                    if (path == "/")
                        return answer (WebBrowserComponent::Resource { toBytes (pageHtml), "text/html" });

                    if (path == "/dragcheck.js")
                        return answer (WebBrowserComponent::Resource { toBytes (pageScript), "text/javascript" });

                    // Any path other than the page and its script is left to the editor's
                    // provider.
                    provide (url, std::move (answer));
                },
                [this, deliver = host.deliverMessage] (const juce::String& json)
                {
                    // Each page message is noted for the check first and then passed on, so the
                    // editor's own dispatcher still sees everything the page sends.
                    pageSaid (juce::JSON::parse (json)["payload"]);
                    deliver (json);
                }
            };
            return std::make_unique<webview::HelperPeer> (owner, o, std::move (watched)); });

        // The editor is created while the scoped factory above is in place, so its browser gets
        // the test page's peer.
        editor.reset (dynamic_cast<HalyardEditor*> (processor->createEditor()));
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        waitFor ("ready", 20000, [this] (const juce::var&)
                 { dragIntoASilentTarget(); });
    }

    // Records every message type the page sends, and runs the pending step when the awaited type
    // arrives.
    void pageSaid (const juce::var& message)
    {
        const auto type = message["type"].toString();
        heard.add (type);

        if (type == awaited && next != nullptr)
        {
            stopTimer();
            // The step is taken out of next before it runs, so a step that calls waitFor can set
            // the following step without having it cleared afterwards.
            std::exchange (next, nullptr) (message);
        }
    }

    // Only one wait is active at a time. A new call replaces the awaited type, the step and the
    // timeout.
    void waitFor (const juce::String& type, int timeoutMs, Step then)
    {
        awaited = type;
        next = std::move (then);
        startTimer (timeoutMs);
    }

    // The awaited message did not come in time. The step is dropped so that a late message cannot
    // run it, and the check ends.
    void timerCallback() override
    {
        stopTimer();
        next = nullptr;
        fail ("the page never said \"" + awaited + "\"");
        finish();
    }

    /** Starts a peer window, then drives the mouse along the points once the peer says its window is up. */
    void drag (const juce::String& mode, const juce::File& file, std::vector<juce::Point<int>> path, std::function<void()> then)
    {
        // The peer's words go to a file, so that waiting for them never blocks the message loop.
        const auto said = scratch.getChildFile ("peer-" + mode + ".txt");
        // Removing the old file makes sure a "ready" read later comes from this peer and not from
        // an earlier one.
        said.deleteFile();
        peer = std::make_unique<juce::ChildProcess>();
        // The shell sets out to the first argument, shifts it off, and runs DndPeer with its
        // output sent to that file. The peer's window is placed at 1100, 300; its 200 × 200 area
        // then spans to 1300, 500, and its centre is the point 1200, 400 that the drags use.
        peer->start (juce::StringArray { "sh", "-c", "out=$1; shift; exec \"$@\" > \"$out\"", "sh", said.getFullPathName(),
                                         peerProgram.getFullPathName(), mode, "1100", "300", file.getFullPathName() },
                     0);

        // Polls for the peer's "ready" up to 150 times, 100 ms apart (15 s), before moving the
        // mouse.
        awaitPeer (said, 150, [this, path, then]
                   {
            // The mouse is pressed at the first point, moved through the others with 0.15 s pauses
            // so the desktop sees the motion, and released 0.4 s after the last point.
            juce::StringArray words { "xdotool", "mousemove", juce::String (path[0].x), juce::String (path[0].y), "mousedown", "1" };

            for (size_t i = 1; i < path.size(); ++i)
                words.addArray ({ "sleep", "0.15", "mousemove", juce::String (path[i].x), juce::String (path[i].y) });

            words.addArray ({ "sleep", "0.4", "mouseup", "1" });
            mouse = std::make_unique<juce::ChildProcess>();
            expect (mouse->start (words, 0), "xdotool did not start");
            then(); });
    }

    // On timeout it counts a failure but still goes on, so the chain reaches finish and reports
    // the result.
    void awaitPeer (const juce::File& said, int triesLeft, std::function<void()> then)
    {
        if (said.loadFileAsString().startsWith ("ready"))
            return then();

        if (triesLeft == 0)
        {
            fail ("the peer's window never came up");
            return then();
        }

        juce::Timer::callAfterDelay (100, [this, said, triesLeft, then]
                                     { awaitPeer (said, triesLeft - 1, then); });
    }

    // Waits until the file exists or the tries run out. The caller's checks then decide whether
    // its absence is a failure.
    void awaitFile (const juce::File& file, int triesLeft, std::function<void()> then)
    {
        if (file.existsAsFile() || triesLeft == 0)
            return then();

        juce::Timer::callAfterDelay (100, [this, file, triesLeft, then]
                                     { awaitFile (file, triesLeft - 1, then); });
    }

    // The drag starts inside the strip, 17 px above the editor's bottom edge. It moves 3 px and
    // then further so that the drag begins, and ends over the peer's centre at 1200, 400.
    std::vector<juce::Point<int>> fromTheStrip() const
    {
        const auto y = editor->getHeight() - 17;
        return { { 500, y }, { 503, y - 4 }, { 520, y - 30 }, { 800, 500 }, { 1180, 380 }, { 1200, 400 } };
    }

    // Sends the editor the same exportState message the page would send, so the next drag from the
    // strip carries these bytes under this name.
    void setExport (const juce::String& filename, const juce::MemoryBlock& bytes)
    {
        auto* state = new juce::DynamicObject();
        state->setProperty ("type", "exportState");
        state->setProperty ("filename", filename);
        state->setProperty ("base64", juce::Base64::toBase64 (bytes.getData(), bytes.getSize()));
        editor->handleNativeMessage (juce::var (state));
    }

    // A target that takes the drop and never answers leaves the framework's drag open; the
    // next drag must still carry the next export, not the stale one.
    void dragIntoASilentTarget()
    {
        // The stale export goes into the drag that the silent target swallows, so the following
        // drag can show that it carries fresh bytes.
        setExport ("Earlier take.wav", juce::MemoryBlock ("stale", 5));

        const auto taken = scratch.getChildFile ("silent-drop");

        // Waits up to 10 s for the silent peer to note the drop. After a further second, it kills
        // the peer, which never finishes the drag, and goes on.
        drag ("silent", taken, fromTheStrip(), [this, taken]
              { awaitFile (taken, 100, [this, taken]
                           {
                expect (taken.existsAsFile(), "the silent target never got the drop");
                juce::Timer::callAfterDelay (1000, [this]
                {
                    peer->kill();
                    dragFromTheStrip();
                }); }); });
    }

    // Drags the real export file's bytes into a target peer. The drop must name exactly one file,
    // with the same bytes, placed in the editor's drag folder.
    void dragFromTheStrip()
    {
        juce::MemoryBlock bytes;
        expect (exportFile.loadFileAsData (bytes), "no export to drag");
        setExport ("Loop - Tape (fill).wav", bytes);
        const auto uriList = scratch.getChildFile ("uri-list");

        drag ("target", uriList, fromTheStrip(),
              [this, uriList, bytes]
              {
                  awaitFile (uriList, 150, [this, uriList, bytes]
                             {
                      // The list is trimmed so that a trailing newline does not add an empty
                      // entry, which would fail the one-URI check.
                      const auto uris = juce::StringArray::fromLines (uriList.loadFileAsString().trim());
                      expect (uris.size() == 1 && uris[0].startsWith ("file://"), "the target got no file: " + uris.joinIntoString ("|"));

                      const juce::File dropped (juce::URL::removeEscapeChars (uris[0].fromFirstOccurrenceOf ("file://", false, false)));
                      juce::MemoryBlock written;
                      expect (dropped.loadFileAsData (written) && written == bytes, "the dropped file is not the export: " + dropped.getFullPathName());
                      expect (dropped.getParentDirectory() == ExportHandOff::dragFolder(), "the dropped file is not in the drag folder");
                      std::cout << "dropped: " << dropped.getFullPathName() << std::endl;

                      juce::Timer::callAfterDelay (1000, [this] { dropOntoTheEditor(); }); });
              });
    }

    // Drags the given file from a source peer onto the editor, from the peer's centre into the
    // page. It then checks what the page received and fetched.
    void dropOntoTheEditor()
    {
        peer->kill();
        // The earlier messages are cleared so that a "fileDrag" noted later must come from this
        // drag.
        heard.clear();

        // The reverse path starts on the peer's centre and ends inside the editor at 500, 300,
        // away from the strip.
        drag ("source", dropFile, { { 1200, 400 }, { 1190, 390 }, { 1100, 380 }, { 900, 350 }, { 520, 300 }, { 500, 300 } }, [this]
              { waitFor ("fileDrop", 20000, [this] (const juce::var& drop)
                         {
                juce::MemoryBlock bytes;
                dropFile.loadFileAsData (bytes);

                // The size and checksum show that the page fetched the file's full bytes through
                // the dropped path, not just its name.
                expect (heard.contains ("fileDrag"), "the page was not told of the drag over it");
                expect ((int) drop["count"] == 1, "the page got " + drop["count"].toString() + " files");
                expect (drop["name"].toString() == dropFile.getFileName(), "the page got the name " + drop["name"].toString());
                expect (drop["mime"].toString() == "audio/wav", "the page got the type " + drop["mime"].toString());
                expect ((juce::int64) drop["size"] == (juce::int64) bytes.getSize() && (juce::int64) drop["sum"] == sumOf (bytes),
                        "the page's bytes differ from the file's");

                std::cout << "observed: the page's own drop event " << (heard.contains ("page-drop") ? "fired" : "never fired")
                          << "; its own dragenter " << (heard.contains ("page-dragenter") ? "fired" : "never fired") << std::endl;
                juce::Timer::callAfterDelay (500, [this] { screenshot(); }); }); });
    }

    // The window as it ends, the strip showing the export, for a person to look at.
    void screenshot()
    {
        juce::ChildProcess grab;

        // Grabs the whole virtual screen with ImageMagick's import into the scratch folder, and
        // allows up to 10 s for it.
        if (! grab.start ("import -window root " + scratch.getChildFile ("drag-check.png").getFullPathName()) || ! grab.waitForProcessToFinish (10000))
            fail ("could not take a screenshot");

        finish();
    }

    // Tears down the peer, the mouse driver and the editor before reporting, and hands the number
    // of failures to done.
    void finish()
    {
        peer.reset();
        mouse.reset();
        editor.reset();
        done (failureCount());
    }

    // The four files, in argument order. The scratch folder also receives the peers' output files
    // and the screenshot.
    const juce::File scratch, peerProgram, exportFile, dropFile;
    std::function<void (int)> done;
    std::unique_ptr<HalyardProcessor> processor;
    std::unique_ptr<HalyardEditor> editor;
    std::unique_ptr<juce::ChildProcess> peer, mouse;
    juce::StringArray heard;
    // The page message type that the pending step is waiting for; it is also used in the timeout's
    // failure text.
    juce::String awaited;
    Step next;
};

} // namespace

// Runs the check program, which expects four arguments and prints the usage line when they are
// wrong, with Check as the driver and done receiving the failure count.
int main (int argc, char* argv[])
{
    return quorlin::test::runCheckProgram<Check> (argc, argv, { "DragCheck", 4, "<scratch folder> <DndPeer> <export file> <file to drop>", [] (const juce::StringArray& args, std::function<void (int)> done)
                                                                { return std::make_unique<Check> (args, std::move (done)); } });
}
