// Drives the real web view (helper program, WebKit, X embedding) with a test page
// of its own and checks the bridge both ways, the provider, the navigation rules,
// local storage, hiding and showing, windows held back until their page paints, and
// that closing a view leaves no process behind. Prints "figure:" lines with what it measured. Needs a display.
//
//   WebViewCheck <profile folder> <local-storage visits the first page load should count> <click-and-type.py>

#include "editor/HalyardEditor.h"
#include "platform/webview/HelperPeer.h"
#include "platform/webview/RevealOnPaint.h"
#include "tests/webview/integration/ProcessTree.h"
#include "tests/support/CheckApplication.h"

#include <iostream>
#include <unistd.h>

namespace
{

using webview::WebBrowserComponent;

// Must equal the page's CSS background, #1e90ff. Screenshots count pixels of exactly this colour.
const juce::Colour pageColour (0xff1e90ff);
// Painted by ViewWindow behind the view, so this shows where the view is hidden.
const juce::Colour windowColour (0xffff00ff);
// Must match bigSize in the page script, which checks the length it receives.
constexpr size_t bigSize = 5 * 1024 * 1024;
// Sets both the idle measuring time and the length of the event stream, so percentOfCore's divisor
// fits both.
constexpr int idleSeconds = 5;
constexpr int bodyRounds = 5;
// Holds a quote, a backslash, a closing script tag, a template placeholder, the line separator
// U+2028 and characters beyond ASCII, including one outside the Basic Multilingual Plane. It must
// come back from the page unchanged.
const juce::String trickyText = juce::String::fromUTF8 (u8"quote \" backslash \\ </script> ${x} \u2028 line, \u00e9\u4e2d\U0001F941");

// The script is loaded by a relative address with a query. The provider strips the query and
// matches /assets/check.js.
constexpr const char* pageHtml = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>check</title>
<style>html, body { margin: 0; height: 100%; background: #1e90ff; }</style>
<script src="assets/check.js?v=1"></script></head><body></body></html>
)html";

// Listeners are added in order. The second one throws, to show that later listeners still run, and
// the third is removed. For n = 1 and n = 2 the page therefore records first:1, last:1, first:2,
// last:2. The n = 2 listener copies that list after the others have run, and heard() checks it.
constexpr const char* pageScript = R"js(
const bigSize = 5 * 1024 * 1024;
const padding = 300000;
const backend = window.__JUCE__.backend;
const send = (payload) => backend.emitEvent("hyToNative", payload);
const heard = [];
backend.addEventListener("hyFromNative", (p) => heard.push("first:" + p.n));
backend.addEventListener("hyFromNative", () => { throw new Error("a faulty listener"); });
const dropped = backend.addEventListener("hyFromNative", () => heard.push("dropped"));
backend.addEventListener("hyFromNative", (p) => heard.push("last:" + p.n));
backend.removeEventListener(dropped);
backend.addEventListener("hyFromNative", (p) => {
  // As JSON text in parts, the export's road, large enough to be posted in parts that the
  // helper joins: the tricky text must arrive as sent, and a message sent meanwhile after it.
  if (p.n === 2) {
    const json = JSON.stringify({ type: "heard", heard: heard.slice(), text: p.text, padding: "x".repeat(padding) });
    backend.emitEventJson("hyToNative", [json.slice(0, 9), json.slice(9, 30), json.slice(30, 200000), json.slice(200000)]);
    send({ type: "afterParts" });
  }
  if (p.n === 3) send({ type: "pong" });
});
backend.addEventListener("hyProbe", async () => {
  const result = { type: "probes" };
  const small = await fetch("data.bin?v=2");
  result.contentType = small.headers.get("content-type");
  result.status = small.status;
  const started = performance.now();
  const bytes = new Uint8Array(await (await fetch("/deeper/big.bin")).arrayBuffer());
  result.bigMs = performance.now() - started;
  result.bigSize = bytes.length;
  result.bigIntact = bytes.every((b, i) => b === ((i * 7 + 3) & 255));
  try { await fetch("missing.txt"); result.missing = "resolved"; } catch { result.missing = "rejected"; }
  const frame = document.createElement("iframe");
  frame.src = "frame.html";
  await new Promise((loaded) => { frame.onload = loaded; document.body.append(frame); });
  result.bridgeInFrame = typeof frame.contentWindow.__JUCE__;
  result.newWindow = window.open("quorlin://app/other") === null ? "refused" : "opened";
  // Straight to the handler, without the bridge script's token: must never arrive.
  window.webkit.messageHandlers.quorlinBridge.postMessage(JSON.stringify({ eventId: "hyToNative", payload: { type: "forged" } }));
  location.href = "http://127.0.0.1:9/elsewhere";
  setTimeout(() => send({ ...result, stillHere: location.href }), 300);
});
// The extension's road for large bodies: the same bytes as the fetch, a private copy to
// write into, and nothing for addresses it must not serve.
const viaRoad = (address) => new Promise((resolve) => { if (!window.__quorlinBody(address, resolve)) resolve("refused"); });
backend.addEventListener("hyBodies", async ({ rounds, compare }) => {
  const result = { type: "bodies", offered: typeof window.__quorlinBody };
  if (result.offered !== "function") return send(result);
  const fetched = compare ? new Uint8Array(await (await fetch("deeper/big.bin")).arrayBuffer()) : null;
  result.identical = true;
  result.roadMs = 0;
  for (let i = 0; i < rounds; i++) {
    const started = performance.now();
    const bytes = new Uint8Array(await viaRoad("deeper/big.bin?round=" + i));
    result.roadMs += (performance.now() - started) / rounds;
    result.identical &&= bytes.length === bigSize && bytes.every((b, j) => b === (fetched ? fetched[j] : (j * 7 + 3) & 255));
    bytes[0] ^= 1;
  }
  result.missing = String(await viaRoad("missing.txt"));
  result.climbing = String(await viaRoad("deeper/../deeper/big.bin"));
  result.absolute = String(await viaRoad("/deeper/big.bin"));
  result.escaped = String(await viaRoad("deeper%2Fbig.bin"));
  send(result);
});
// Only the first window counts: two helpers on one profile keep separate copies of its storage.
const visits = Number(localStorage.getItem("visits") ?? 0) + (new URLSearchParams(location.search).has("uncounted") ? 0 : 1);
localStorage.setItem("visits", String(visits));
send({ type: "ready", visits });
document.addEventListener("keydown", (e) => send({ type: "key", key: e.key }));
// Without text the page never paints content: a window held for it shows only at its cap.
if (new URLSearchParams(location.search).has("text")) document.addEventListener("DOMContentLoaded", () => document.body.append("text"));
backend.addEventListener("hyFocus", () => send({ type: "focus", focused: document.hasFocus() }));
)js";

// Copies the UTF-8 bytes without the terminating zero.
std::vector<std::byte> toBytes (const juce::String& text)
{
    const auto* p = reinterpret_cast<const std::byte*> (text.toRawUTF8());
    return { p, p + text.getNumBytesAsUTF8() };
}

// Matches on the path with the query removed, so data.bin?v=2 arrives as /data.bin. An unknown
// path gives nullopt, which the page sees as a failed fetch and the body road as null.
std::optional<WebBrowserComponent::Resource> provide (const juce::String& address)
{
    const auto path = address.upToFirstOccurrenceOf ("?", false, false);

    if (path == "/")
        return WebBrowserComponent::Resource { toBytes (pageHtml), "text/html" };

    if (path == "/assets/check.js")
        return WebBrowserComponent::Resource { toBytes (pageScript), "text/javascript" };

    if (path == "/frame.html")
        return WebBrowserComponent::Resource { toBytes ("<!doctype html><p>inner</p>"), "text/html" };

    if (path == "/data.bin")
        return WebBrowserComponent::Resource { std::vector<std::byte> (64, std::byte { 1 }), "application/octet-stream" };

    if (path == "/deeper/big.bin")
    {
        std::vector<std::byte> data (bigSize);

        // Each byte is (i * 7 + 3) & 255. For example, byte 0 is 3, byte 1 is 10 and byte 37 is
        // 262 & 255 = 6. The page checks with the same formula.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::byte> ((i * 7 + 3) & 255);

        return WebBrowserComponent::Resource { std::move (data), "application/octet-stream" };
    }

    return std::nullopt;
}

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

/** A window holding one web view on the test page; messages carry the window's name. With
    a cap, the window is held back until its page paints. */
class ViewWindow : public juce::Component
{
public:
    // The event listener captures windowName, so Check can tell which window a message came from.
    // With a cap, RevealOnPaint decides when the window becomes visible; otherwise it shows at
    // once.
    ViewWindow (const juce::String& windowName, juce::Rectangle<int> area, const juce::File& profile, const juce::String& query,
                std::function<void (const juce::String&, const juce::var&)> onMessage, int holdCapMs = 0)
        : view (WebBrowserComponent::Options {}
                    .withNativeIntegrationEnabled (true)
                    .withResourceProvider (provide)
                    .withEventListener ("hyToNative", [windowName, onMessage] (juce::var m)
                                        { onMessage (windowName, m); })
                    .withUserDataFolder (profile))
    {
        addAndMakeVisible (view);
        view.goToURL (WebBrowserComponent::getResourceProviderRoot() + query);
        setBounds (area);
        addToDesktop (0);

        if (holdCapMs > 0)
            reveal = std::make_unique<webview::RevealOnPaint> (*this, holdCapMs);
        else
            setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (windowColour); }
    void resized() override { view.setBounds (getLocalBounds()); }

    // Declared before reveal, so reveal is destroyed first.
    WebBrowserComponent view;
    std::unique_ptr<webview::RevealOnPaint> reveal;
};

// Runs the check as a chain of steps. Each step emits an event, then waits through waitFor for one
// message type from one window. The single timer serves as the timeout for whichever wait is
// current, and any timeout ends the run.
class Check : private juce::Timer,
              private quorlin::test::FailureCount
{
public:
    Check (juce::File profileFolder, int firstVisits, juce::File clickAndType, std::function<void (int failures)> whenDone)
        : profile (std::move (profileFolder)), expectedVisits (firstVisits), clickScript (std::move (clickAndType)), done (std::move (whenDone))
    {
        // Deferred, so the first window is opened from the running message loop rather than inside
        // the constructor.
        juce::MessageManager::callAsync ([this]
                                         { start(); });
    }

private:
    using Step = std::function<void (const juce::var&)>;

    static void figure (const juce::String& name, double value, const juce::String& unit)
    {
        std::cout << "figure: " << name << " " << juce::String (value, 2) << " " << unit << std::endl;
    }

    // Only one wait is pending at a time; a new call replaces the window, type, step and timeout.
    void waitFor (const juce::String& window, const juce::String& type, int timeoutMs, Step then)
    {
        awaitedWindow = window;
        awaitedType = type;
        next = std::move (then);
        startTimer (timeoutMs);
    }

    void after (int ms, std::function<void()> then)
    {
        juce::Timer::callAfterDelay (ms, std::move (then));
    }

    // The checks for forged and reordered messages run on every message, whatever is being
    // awaited. afterParts arriving before heard means a later message overtook the one sent in
    // parts.
    void received (const juce::String& window, const juce::var& message)
    {
        const auto type = message["type"].toString();

        if (type == "forged")
            fail ("a message without the bridge's token reached the listener");

        if (type == "afterParts" && ! heardInParts)
            fail ("a message sent after one in parts overtook it");

        if (type == "heard")
            heardInParts = true;

        // Messages that do not match the current wait are dropped once these checks have run.
        if (window != awaitedWindow || type != awaitedType || next == nullptr)
            return;

        stopTimer();
        // next is cleared before it is called, so the step can set up the next wait, and a
        // duplicate message cannot run it twice.
        std::exchange (next, nullptr) (message);
    }

    void timerCallback() override
    {
        stopTimer();
        fail ("no \"" + awaitedType + "\" from window " + awaitedWindow + " in time");
        finish();
    }

    std::unique_ptr<ViewWindow> openWindow (const juce::String& name, juce::Rectangle<int> area, const juce::String& query = {}, int holdCapMs = 0)
    {
        return std::make_unique<ViewWindow> (
            name, area, profile, query, [this] (const juce::String& w, const juce::var& m)
            { received (w, m); },
            holdCapMs);
    }

    void emit (ViewWindow& window, const juce::String& eventId, juce::var payload)
    {
        window.view.emitEventIfBrowserIsVisible (eventId, payload);
    }

    // The var takes the new DynamicObject and manages its lifetime.
    static juce::var object (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        auto* o = new juce::DynamicObject();

        for (const auto& [name, value] : members)
            o->setProperty (name, value);

        return juce::var (o);
    }

    /** The helper started for a window, with every process below it. */
    static std::vector<pid_t> helperTree (const std::vector<pid_t>& ignore)
    {
        // Returns the first descendant named QuorlinWebView that is not in ignore, followed by its
        // own descendants. Returns empty if there is none.
        for (auto pid : processtree::descendantsOf (getpid()))
            if (processtree::nameOf (pid) == "QuorlinWebView" && std::find (ignore.begin(), ignore.end(), pid) == ignore.end())
            {
                auto tree = processtree::descendantsOf (pid);
                tree.insert (tree.begin(), pid);
                return tree;
            }

        return {};
    }

    /** Waits until none of the processes runs any more, then goes on. */
    void awaitGone (std::vector<pid_t> tree, const juce::String& what, double since, std::function<void()> then)
    {
        // Polls every 20 ms. After 5000 ms it records a failure but still goes on, so one
        // lingering process does not stop the rest of the check.
        const auto running = std::count_if (tree.begin(), tree.end(), processtree::isRunning);

        if (running == 0)
        {
            figure (what + " until no process is left", nowMs() - since, "ms");
            then();
        }
        else if (nowMs() - since > 5000)
        {
            fail (juce::String (running) + " process(es) still running after " + what);
            then();
        }
        else
        {
            after (20, [this, tree, what, since, then]
                   { awaitGone (tree, what, since, then); });
        }
    }

    void start()
    {
        constructed = nowMs();
        first = openWindow ("A", { 40, 40, 800, 600 });
        waitFor ("A", "ready", 20000, [this] (const juce::var& m)
                 { firstReady (m); });
    }

    void firstReady (const juce::var& message)
    {
        figure ("construction to first page message", nowMs() - constructed, "ms");
        // The first load counts one visit in local storage, so expectedVisits depends on what the
        // profile folder already holds.
        expect ((int) message["visits"] == expectedVisits,
                "local storage counted " + message["visits"].toString() + " visits, expected " + juce::String (expectedVisits));

        // Taken while window A is open and used later for memory, CPU, memory-file and closing
        // checks.
        firstTree = helperTree ({});
        expect (! firstTree.empty(), "no helper process below this one");

        emit (*first, "hyFromNative", object ({ { "n", 1 } }));
        // n = 2 makes the page send its reply in parts, and afterParts straight after it.
        emit (*first, "hyFromNative", object ({ { "n", 2 }, { "text", trickyText } }));
        waitFor ("A", "heard", 5000, [this] (const juce::var& m)
                 { heard (m); });
    }

    void heard (const juce::var& message)
    {
        const auto heardText = juce::JSON::toString (message["heard"], true);
        expect (heardText == juce::JSON::toString (juce::JSON::parse (R"(["first:1","last:1","first:2","last:2"])"), true),
                "listeners heard " + heardText);
        expect (message["text"].toString() == trickyText, "the payload's text came back as " + message["text"].toString());
        // The page pads with 300000 characters and splits the JSON at 9, 30 and 200000, so the
        // last part is the largest.
        expect (message["padding"].toString().length() == 300000, "the message in parts lost text: " + juce::String (message["padding"].toString().length()));
        roundTrip (0);
    }

    void roundTrip (int done)
    {
        // 50 round trips, one after another. After sorting, element 25 is the upper of the two
        // middle values.
        if (done == 50)
        {
            std::sort (roundTrips.begin(), roundTrips.end());
            figure ("event to page and message back (median of 50)", roundTrips[25], "ms");
            emit (*first, "hyProbe", object ({}));
            waitFor ("A", "probes", 10000, [this] (const juce::var& m)
                     { probes (m); });
            return;
        }

        const auto sent = nowMs();
        emit (*first, "hyFromNative", object ({ { "n", 3 } }));
        waitFor ("A", "pong", 2000, [this, sent, done] (const juce::var&)
                 {
            roundTrips.push_back (nowMs() - sent);
            roundTrip (done + 1); });
    }

    void probes (const juce::var& m)
    {
        expect (m["contentType"].toString() == "application/octet-stream", "Content-Type was " + m["contentType"].toString());
        expect ((int) m["status"] == 200, "status was " + m["status"].toString());
        expect ((int) m["bigSize"] == (int) bigSize && (bool) m["bigIntact"], "the 5 MB resource arrived damaged");
        expect (m["missing"].toString() == "rejected", "a fetch with no resource " + m["missing"].toString());
        expect (m["newWindow"].toString() == "refused", "window.open " + m["newWindow"].toString());
        // The iframe is a page of the same origin, yet it must not get the bridge.
        expect (m["bridgeInFrame"].toString() == "undefined", "a frame inside the page got a bridge: " + m["bridgeInFrame"].toString());
        // The page tried to navigate to an http address 300 ms before reporting. location must
        // still be on the app's root.
        expect (m["stillHere"].toString().startsWith ("quorlin://app/"), "the page navigated to " + m["stillHere"].toString());
        figure ("5 MB fetch through the provider", (double) m["bigMs"], "ms");
        bodies();
    }

    /** Memory files open in the helper and the page's web process, of that name or all. */
    int viewMemoryFiles (const juce::String& name = {}) const
    {
        int count = 0;

        // Network processes are skipped; only the helper and the page's web process are counted.
        for (auto pid : firstTree)
            if (! processtree::nameOf (pid).startsWith ("WebKitNetwork"))
                count += processtree::openMemoryFiles (pid, name);

        return count;
    }

    /** The body road twice over; the second time must leave no more memory files open than
        the first, and none of the road's own. (Other fds come and go with WebKit's own work.) */
    void bodies()
    {
        // The first pass, 2 rounds, compares the body road's bytes with a fetch of the same
        // resource and tries the addresses that must be refused.
        emit (*first, "hyBodies", object ({ { "rounds", 2 }, { "compare", true } }));
        waitFor ("A", "bodies", 10000, [this] (const juce::var& m)
                 {
            expect (m["offered"].toString() == "function", "the page was offered no body road: " + m["offered"].toString());
            expect ((bool) m["identical"], "the body road's bytes differ from the fetch's");
            // A missing resource resolves with null, which the page turns into the string "null".
            expect (m["missing"].toString() == "null", "a missing resource by the body road gave " + m["missing"].toString());

            for (const auto* name : { "climbing", "absolute", "escaped" })
                expect (m[name].toString() == "refused", juce::String ("the body road took a ") + name + " address: " + m[name].toString());

            // Counted after a first pass, so the second pass must not add to memory files that are
            // already open.
            const auto filesBefore = viewMemoryFiles();
            emit (*first, "hyBodies", object ({ { "rounds", bodyRounds }, { "compare", false } }));
            waitFor ("A", "bodies", 20000, [this, filesBefore] (const juce::var& again)
            {
                expect ((bool) again["identical"], "the body road's bytes changed from one round to the next");
                const auto filesAfter = viewMemoryFiles();
                expect (filesAfter <= filesBefore, "the helper and web process held " + juce::String (filesBefore) + " memory files before "
                                                       + juce::String (bodyRounds) + " bodies and " + juce::String (filesAfter) + " after");
                expect (viewMemoryFiles ("quorlin-body") == 0, "a body's memory file was left open");
                figure ("5 MB through the body road (mean of " + juce::String (bodyRounds) + ")", (double) again["roadMs"], "ms");
                after (500, [this] { screenshot(); });
            }); });
    }

    /** The share of sampled pixels in the view's area on screen that show the colour. */
    double shareOnScreen (const ViewWindow& window, juce::Colour colour)
    {
        // Captures the whole root window with the import command into a file beside the profile. A
        // failed capture gives an invalid image, and the share is then 0.
        const auto file = profile.getSiblingFile ("webview-check.png");
        juce::ChildProcess grab;

        if (! grab.start ("import -window root " + file.getFullPathName()) || ! grab.waitForProcessToFinish (10000))
            fail ("could not take a screenshot");

        const auto image = juce::ImageFileFormat::loadFrom (file);
        const auto area = window.view.getScreenBounds().reduced (20);
        int matching = 0, total = 0;

        // Samples every 7th pixel both ways in the view's screen area, inset by 20 px. An 800 by
        // 600 view gives 109 by 80, or 8720 samples.
        for (int y = area.getY(); y < area.getBottom(); y += 7)
            for (int x = area.getX(); x < area.getRight(); x += 7, ++total)
                if (image.isValid() && image.getPixelAt (x, y).getARGB() == colour.getARGB())
                    ++matching;

        return total > 0 ? (double) matching / total : 0.0;
    }

    /** The page covers the view, or (hidden) nothing of the helper covers the window beneath. */
    void expectOnScreen (juce::Colour colour, const juce::String& when) { expectOnScreen (*first, colour, when); }

    void expectOnScreen (const ViewWindow& window, juce::Colour colour, const juce::String& when)
    {
        const auto share = shareOnScreen (window, colour);
        // Over 90 % of the samples must match, which leaves room for text and edges.
        expect (share > 0.9, when + ", only " + juce::String (juce::roundToInt (share * 100)) + " % of the view's area showed "
                                 + (colour == pageColour ? "the page" : "the window beneath it"));
    }

    void screenshot()
    {
        expectOnScreen (pageColour, "at first");
        measureIdle();
    }

    void measureIdle()
    {
        for (auto pid : firstTree)
            figure ("resident memory of " + processtree::nameOf (pid), processtree::residentKb (pid) / 1024.0, "MB");

        const auto ticksOf = [] (const std::vector<pid_t>& pids)
        {
            juce::int64 sum = 0;

            for (auto pid : pids)
                sum += processtree::cpuTicks (pid);

            return sum;
        };

        // CPU ticks are cumulative, so snapshots taken now are subtracted after the idle period.
        const auto layerBefore = ticksOf (firstTree), selfBefore = processtree::cpuTicks (getpid());

        after (idleSeconds * 1000, [this, ticksOf, layerBefore, selfBefore]
               {
            figure ("idle CPU of helper and WebKit", percentOfCore (ticksOf (firstTree) - layerBefore), "% of one core");
            figure ("idle CPU of this program", percentOfCore (processtree::cpuTicks (getpid()) - selfBefore), "% of one core");

            // The editor sends the page a small event every 100 ms for as long as it is open.
            const auto streamBefore = ticksOf (firstTree);
            // 10 events a second for idleSeconds seconds lasts about as long as the idle
            // measurement, so percentOfCore divides by the same time.
            streamEvents (idleSeconds * 10, [this, ticksOf, streamBefore]
            {
                figure ("CPU of helper and WebKit with an event every 100 ms", percentOfCore (ticksOf (firstTree) - streamBefore), "% of one core");
                typeIntoThePage();
            }); });
    }

    static double percentOfCore (juce::int64 ticks)
    {
        // Ticks over the ticks available in idleSeconds. At 100 ticks per second over 5 s, 25
        // ticks is 5 %.
        return 100.0 * (double) ticks / (idleSeconds * (double) sysconf (_SC_CLK_TCK));
    }

    void streamEvents (int left, std::function<void()> then)
    {
        if (left == 0)
            return then();

        emit (*first, "hyFromNative", object ({ { "capturing", false }, { "seconds", 0.0 }, { "hostBpm", 0.0 }, { "captureId", 0 } }));
        after (100, [this, left, then]
               { streamEvents (left - 1, then); });
    }

    /** A click into the view gives it the keyboard: the page hears the space bar. */
    void typeIntoThePage()
    {
        const auto centre = first->view.getScreenBounds().getCentre();
        // Clicks at the centre of the view with the given script and waits up to 5 s for it.
        typist.start (juce::StringArray { "/usr/bin/python3", clickScript.getFullPathName(), "click", juce::String (centre.x), juce::String (centre.y) });
        typist.waitForProcessToFinish (5000);
        pressOnceFocused (nowMs());
    }

    /** Asks the page until it has the keyboard, then presses the space bar. */
    void pressOnceFocused (double since)
    {
        emit (*first, "hyFocus", object ({}));
        waitFor ("A", "focus", 5000, [this, since] (const juce::var& focus)
                 {
            // The page may not have the keyboard yet. Asks again every 50 ms, giving up after 10 s
            // from the click.
            if (! (bool) focus["focused"] && nowMs() - since < 10000)
            {
                after (50, [this, since] { pressOnceFocused (since); });
                return;
            }

            expect ((bool) focus["focused"], "the page did not get the keyboard from a click");
            typist.start (juce::StringArray { "/usr/bin/python3", clickScript.getFullPathName(), "key", "space" });

            waitFor ("A", "key", 10000, [this] (const juce::var& m)
            {
                expect (m["key"].toString() == " ", "the page heard the key " + m["key"].toString());
                typist.waitForProcessToFinish (5000);
                hideAndShow();
            }); });
    }

    void hideAndShow()
    {
        // Hiding the view should leave windowColour showing. Showing it again loads the page
        // afresh, which counts one more visit.
        first->view.setVisible (false);

        after (1000, [this]
               {
            expectOnScreen (windowColour, "hidden");
            first->view.setVisible (true);
            waitFor ("A", "ready", 10000, [this] (const juce::var& m)
            {
                expect ((int) m["visits"] == expectedVisits + 1, "shown again, the page counted " + m["visits"].toString() + " visits");
                after (500, [this]
                {
                    expectOnScreen (pageColour, "shown again");
                    secondWindow();
                });
            }); });
    }

    void secondWindow()
    {
        // The query keeps this window's page from counting a visit, so the first window's count
        // stays as expected.
        second = openWindow ("B", { 860, 40, 400, 300 }, "?uncounted");
        waitFor ("B", "ready", 20000, [this] (const juce::var&)
                 {
            // Ignores the first helper so the tree found is this window's.
            const auto tree = helperTree ({ firstTree.front() });
            expect (! tree.empty(), "no helper for the second window");

            const auto closing = nowMs();
            second.reset();
            figure ("closing a window", nowMs() - closing, "ms");

            awaitGone (tree, "closing the second window", closing, [this]
            {
                expect (processtree::isRunning (firstTree.front()), "closing one window ended the other's helper");
                closeFirst();
            }); });
    }

    void closeFirst()
    {
        const auto closing = nowMs();
        // No window is left after this, so every process in firstTree must end.
        first.reset();
        awaitGone (firstTree, "closing the last window", closing, [this]
                   { heldUntilPainted(); });
    }

    /** Goes on once the window shows, or after 20 s, with whether it showed. */
    void awaitShown (ViewWindow& window, double since, std::function<void (bool)> then)
    {
        // Polls every 10 ms for up to 20 s. The window is held by reference and must outlive the
        // polling.
        if (window.isVisible() || nowMs() - since > 20000)
            return then (window.isVisible());

        after (10, [this, &window, since, then]
               { awaitShown (window, since, then); });
    }

    /** A window held back for its page loads the page meanwhile and shows once the page paints. */
    void heldUntilPainted()
    {
        constructed = nowMs();
        // The text makes the page paint, so it should show long before the 60 s cap, but not
        // before its first message has come.
        second = openWindow ("H", { 40, 40, 400, 300 }, "?uncounted&text", 60000);
        waitFor ("H", "ready", 20000, [this] (const juce::var&)
                 {
            expect (! second->isVisible(), "a held window showed before its page had painted");
            const auto ready = nowMs();
            awaitShown (*second, ready, [this, ready] (bool shown)
            {
                expect (shown, "a held window did not show once its page had painted");
                figure ("held window: construction to shown", nowMs() - constructed, "ms");
                figure ("held window: page's first message to shown", nowMs() - ready, "ms");
                after (300, [this]
                {
                    expectOnScreen (*second, pageColour, "held until painted, then shown");
                    closeSecond ([this] { heldPastCap(); });
                });
            }); });
    }

    /** A page that never paints content keeps its window away only until the cap. */
    void heldPastCap()
    {
        // No text, so the page never paints content; only the 500 ms cap can show the window.
        second = openWindow ("C", { 40, 40, 400, 300 }, "?uncounted", 500);
        waitFor ("C", "ready", 20000, [this] (const juce::var&)
                 { awaitShown (*second, nowMs(), [this] (bool shown)
                               {
                expect (shown, "a window held for a page that never paints content never showed");
                closeSecond ([this] { openEditor(); }); }); });
    }

    /** Closes the second window and goes on once its processes are gone. */
    void closeSecond (std::function<void()> then)
    {
        // By now only the second window has a helper, so searching with nothing ignored finds it.
        const auto tree = helperTree ({});
        const auto closing = nowMs();
        second.reset();
        awaitGone (tree, "closing a held window", closing, std::move (then));
    }

    /** The plug-in's own editor on its own provider: how soon its page is asked for and speaks. */
    void openEditor()
    {
        processor = std::make_unique<HalyardProcessor>();
        processor->prepareToPlay (48000.0, 512);

        // The factory only lives until this method returns. The editor is created within its
        // scope, so its peer is the timed one. The first resource request and first message are
        // stamped before being passed on.
        const WebBrowserComponent::ScopedPeerFactory timing ([this] (WebBrowserComponent& owner, const WebBrowserComponent::Options& o,
                                                                     WebBrowserComponent::PeerHost host)
                                                             {
            WebBrowserComponent::PeerHost timed {
                [this, provide = host.provideResource] (const juce::String& url, WebBrowserComponent::ResourceAnswer answer)
                {
                    // 0 means not seen yet, so only the first one is stamped.
                    if (firstRequest == 0)
                        firstRequest = nowMs();

                    provide (url, std::move (answer));
                },
                [this, deliver = host.deliverMessage] (const juce::String& json)
                {
                    if (firstMessage == 0)
                        firstMessage = nowMs();

                    deliver (json);
                }
            };
            return std::make_unique<webview::HelperPeer> (owner, o, std::move (timed)); });

        constructed = nowMs();
        editor.reset (processor->createEditor());
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        awaitEditorPage();
    }

    void awaitEditorPage()
    {
        // A cap, not a time the page must meet: on a loaded machine the first window's page
        // alone has taken 10 s to send its first message.
        if (firstMessage == 0 && nowMs() - constructed < 60000)
            return after (20, [this]
                          { awaitEditorPage(); });

        if (firstRequest > 0)
            figure ("editor construction to the page's first request", firstRequest - constructed, "ms");
        else
            fail ("the editor's page was never requested");

        if (firstMessage > 0)
            figure ("editor construction to the page's first message", firstMessage - constructed, "ms");
        else
            std::cout << "figure: editor construction to the page's first message: none, the page sent nothing" << std::endl;

        // Found before the editor is reset, while its helper still runs.
        const auto tree = helperTree ({});
        const auto closing = nowMs();
        editor.reset();
        awaitGone (tree, "closing the editor", closing, [this]
                   { finish(); });
    }

    void finish()
    {
        editor.reset();
        second.reset();
        first.reset();
        done (failureCount());
    }

    const juce::File profile;
    const int expectedVisits;
    const juce::File clickScript;
    std::function<void (int)> done;
    std::unique_ptr<ViewWindow> first, second;
    juce::ChildProcess typist;
    std::unique_ptr<HalyardProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double firstRequest = 0, firstMessage = 0;
    std::vector<pid_t> firstTree;
    std::vector<double> roundTrips;
    double constructed = 0;
    juce::String awaitedWindow, awaitedType;
    Step next;
    bool heardInParts = false;
};

} // namespace

int main (int argc, char* argv[])
{
    // Expects three arguments: the profile folder, the visits the first load should count and the
    // click-and-type script. done receives the failure count once finish runs.
    return quorlin::test::runCheckProgram<Check> (argc, argv, { "WebViewCheck", 3, "<profile folder> <expected visits> <click-and-type.py>", [] (const juce::StringArray& args, std::function<void (int)> done)
                                                                {
                                                                    return std::make_unique<Check> (juce::File (args[0]), args[1].getIntValue(), juce::File (args[2]), std::move (done));
                                                                } });
}
