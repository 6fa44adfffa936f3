// The plug-in on a DAW track, as a producer uses it: the built bundle loaded through the
// framework's VST3 hosting, a drum loop played through it at the pace of the clock with a play
// head at 105 BPM, its window open on a virtual display and clicked through the display. What
// the page asks of its processor is read from the plug-in's bridge trace; screenshots of every
// step go to the output folder.
//
//   QuorlinHostCheck <Quorlin.vst3> <output folder> <pointer.py> --gtest_filter='Track.*'
#include "tests/host/HostSession.h"
#include "tests/host/track/BridgeTraceReader.h"
#include "tests/host/track/DrumLoop.h"
#include "tests/host/track/Screen.h"
#include "tests/host/track/TrackPlayer.h"
#include "tests/support/MessagePump.h"
#include "tests/webview/integration/ProcessTree.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <unistd.h>

namespace
{
constexpr int editorWidth = 1020, editorHeight = 810, stripHeight = 34;

// How far a capture's length may fall short of the time between its start and stop
// messages: a busy machine can hold the track's blocks back.
constexpr double trackSlackSeconds = 1.0;

/** What the track checks share: the loop, the bridge trace and the screen. */
struct Studio
{
    Studio()
        : loop (drumloop::make()),
          trace (traceFile()),
          screen (hostsession::outputFolder(), hostsession::pointerScript())
    {
    }

    static juce::File traceFile() { return hostsession::outputFolder().getChildFile ("bridge-trace.txt"); }

    juce::AudioBuffer<float> loop;
    BridgeTraceReader trace;
    Screen screen;
};

Studio* host = nullptr;

/** Needs a display and the program's output folder; the plug-in's windows write their
        bridge trace there. */
class Track : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || hostsession::outputFolder() == juce::File())
            GTEST_SKIP() << "needs a display and an output folder";

        if (host == nullptr)
        {
            hostsession::outputFolder().createDirectory();
            Studio::traceFile().deleteFile();
            setenv ("QUORLIN_BRIDGE_TRACE", Studio::traceFile().getFullPathName().toRawUTF8(), 1);
            static Studio studio;
            host = &studio;
        }
    }
};

using Line = BridgeTraceReader::Line;

std::vector<pid_t> helpers()
{
    std::vector<pid_t> found;

    for (auto pid : processtree::descendantsOf (getpid()))
        if (processtree::nameOf (pid) == "QuorlinWebView")
            found.push_back (pid);

    return found;
}

std::vector<pid_t> without (std::vector<pid_t> pids, const std::vector<pid_t>& these)
{
    pids.erase (std::remove_if (pids.begin(), pids.end(), [&] (pid_t p)
                                { return std::find (these.begin(), these.end(), p) != these.end(); }),
                pids.end());
    return pids;
}

/** The helpers of the plug-in windows open now. */
std::vector<pid_t>& windowHelpers()
{
    static std::vector<pid_t> pids;
    return pids;
}

/** The helper whose page waits for the next window, when there is one. */
std::vector<pid_t> waitingPages() { return without (helpers(), windowHelpers()); }

/** Every process below these helpers, the helpers included. */
std::vector<pid_t> treesOf (const std::vector<pid_t>& roots)
{
    std::vector<pid_t> all;

    for (auto pid : roots)
    {
        all.push_back (pid);
        const auto below = processtree::descendantsOf (pid);
        all.insert (all.end(), below.begin(), below.end());
    }

    return all;
}

bool allGone (const std::vector<pid_t>& pids, juce::uint32 timeoutMs = 8000)
{
    return quorlin::test::pumpUntil ([&]
                                     { return std::none_of (pids.begin(), pids.end(), processtree::isRunning); },
                                     timeoutMs);
}

/** One plug-in instance on its own track, and its window when open. */
class Slot
{
public:
    explicit Slot (juce::Point<int> windowOrigin, const juce::MemoryBlock& state = {}) : origin (windowOrigin)
    {
        instance = hostsession::createInstance (drumloop::rate, TrackPlayer::blockSize);

        if (instance == nullptr)
            return;

        if (! state.isEmpty())
            instance->setStateInformation (state.getData(), (int) state.getSize());

        instance->prepareToPlay (drumloop::rate, TrackPlayer::blockSize);
        track = std::make_unique<TrackPlayer> (*instance, host->loop);
    }

    ~Slot()
    {
        editor.reset();
        windowHelpers() = without (windowHelpers(), ownHelpers);
        track.reset();

        if (instance != nullptr)
            instance->releaseResources();
    }

    bool valid() const { return instance != nullptr; }

    /** Opens the window and waits for its page's "ready"; false when it never came. */
    bool open()
    {
        const auto from = host->trace.mark();
        const auto waiting = waitingPages();
        const auto before = helpers();
        openedAtMs = (double) juce::Time::currentTimeMillis();
        editor.reset (instance->createEditorIfNeeded());

        if (editor == nullptr)
            return false;

        editor->setTopLeftPosition (origin);
        editor->addToDesktop (0);
        editor->setVisible (true);

        // The view starts its helper as it shows, or takes the page that was waiting.
        ownHelpers = without (helpers(), before);

        if (ownHelpers.empty())
            ownHelpers = waiting;

        windowHelpers().insert (windowHelpers().end(), ownHelpers.begin(), ownHelpers.end());

        const auto ready = host->trace.waitFor (
            from, [this] (const Line& l)
            { return l.what == "ready" && (tag.isEmpty() || l.instance == tag); },
            60000);

        if (ready)
            tag = ready->instance;

        return ready.has_value() && ownHelpers.size() == 1;
    }

    /** Closes the window; true when its helper and every process below it went. */
    bool close()
    {
        const auto tree = treesOf (ownHelpers);
        editor.reset();
        windowHelpers() = without (windowHelpers(), ownHelpers);
        return allGone (tree);
    }

    juce::Rectangle<int> pageArea() const { return { origin.x, origin.y, editorWidth, editorHeight - stripHeight }; }
    juce::Rectangle<int> stripArea() const { return { origin.x, origin.y + editorHeight - stripHeight, editorWidth, stripHeight }; }

    /** Waits until the capture button shows, closing the first-start tour on the way if it
            covers the page (a click on the page's bare margin does that, and nothing otherwise). */
    std::optional<juce::Point<int>> captureButton (const juce::String& shotName)
    {
        std::optional<juce::Point<int>> found;
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;

        for (int attempt = 0; ! found && juce::Time::getMillisecondCounter() < deadline; ++attempt)
        {
            found = Screen::findCaptureButton (host->screen.shot (shotName), pageArea());

            if (! found && attempt % 4 == 1)
                host->screen.click (origin + juce::Point<int> (4, 4));
            else if (! found)
                quorlin::test::pumpUntil ([]
                                          { return false; },
                                          500);
        }

        return found;
    }

    /** Clicks the capture button and returns the message the page sent for it. */
    std::optional<Line> pressCaptureButton (const juce::String& shotName)
    {
        const auto button = captureButton (shotName);

        if (! button)
        {
            ADD_FAILURE() << "no capture button on screen (" << shotName << ".png)";
            return std::nullopt;
        }

        return clickCaptureButton (*button);
    }

    std::optional<Line> clickCaptureButton (juce::Point<int> button, std::optional<juce::Time> when = {})
    {
        const auto from = host->trace.mark();
        host->screen.click (button, when);
        return host->trace.waitFor (
            from, [this] (const Line& l)
            { return l.instance == tag && (l.what == "startCapture" || l.what == "stopCapture"); },
            10000);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<TrackPlayer> track;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::String tag; // the instance's name in the bridge trace
    std::vector<pid_t> ownHelpers;
    double openedAtMs = 0; // when the window was last asked for, in ms since the epoch
    juce::Point<int> origin;
};

void pumpFor (int ms)
{
    quorlin::test::pumpUntil ([]
                              { return false; },
                              (juce::uint32) ms);
}

bool isCaptureExport (const Line& l, const juce::String& tag, int captureId)
{
    return l.instance == tag && l.what == "exportState" && l.fields[0].startsWith ("DAW capture " + juce::String (captureId) + " ")
           && l.fields[1].getIntValue() > 0;
}

/** The hand-overs of a capture's export until they settle (none new for two seconds). */
std::vector<Line> settledExports (size_t from, const juce::String& tag, int captureId, juce::uint32 firstTimeoutMs)
{
    const auto wanted = [&] (const Line& l)
    { return isCaptureExport (l, tag, captureId); };

    if (! host->trace.waitFor (from, wanted, firstTimeoutMs))
        return {};

    for (size_t seen = 0;;)
    {
        const auto now = host->trace.all (from, wanted).size();

        if (now == seen)
            return host->trace.all (from, wanted);

        seen = now;
        pumpFor (2000);
    }
}

/** A window that takes file drops, as a DAW's arrange view does. */
class DropTarget : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    explicit DropTarget (juce::Rectangle<int> area)
    {
        setBounds (area);
        addToDesktop (0);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int, int) override { dropped = files; }

    juce::StringArray dropped;
};

/** A PCM or float WAV file as the export writes it, or none. */
struct Wav
{
    double rate = 0;
    juce::AudioBuffer<float> audio;
};

std::optional<Wav> readWav (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes) || bytes.getSize() < 12 || std::memcmp (bytes.getData(), "RIFF", 4) != 0)
        return std::nullopt;

    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    const auto u16 = [b] (size_t at)
    { return (int) (b[at] | b[at + 1] << 8); };
    const auto u32 = [b] (size_t at)
    { return (juce::uint32) (b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (juce::uint32) b[at + 3] << 24); };
    int formatTag = 0, channels = 0, bits = 0;
    Wav wav;

    for (size_t at = 12; at + 8 <= bytes.getSize();)
    {
        const auto size = (size_t) u32 (at + 4);
        const auto body = at + 8;

        if (std::memcmp (b + at, "fmt ", 4) == 0)
        {
            formatTag = u16 (body);
            channels = u16 (body + 2);
            wav.rate = u32 (body + 4);
            bits = u16 (body + 14);
        }
        else if (std::memcmp (b + at, "data", 4) == 0 && channels > 0 && bits >= 16)
        {
            const auto width = (size_t) bits / 8;
            const auto frames = (int) (std::min (size, bytes.getSize() - body) / (width * (size_t) channels));
            wav.audio.setSize (channels, frames);

            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c)
                {
                    const auto* s = b + body + ((size_t) i * (size_t) channels + (size_t) c) * width;
                    float v = 0;

                    if (formatTag == 3 && bits == 32)
                        std::memcpy (&v, s, 4);
                    else if (bits == 16)
                        v = (float) (juce::int16) (s[0] | s[1] << 8) / 32768.0f;
                    else if (bits == 24)
                        v = (float) ((juce::int32) ((juce::uint32) (s[0] << 8 | s[1] << 16 | s[2] << 24)) >> 8) / 8388608.0f;
                    else if (bits == 32)
                        v = (float) (juce::int32) (s[0] | s[1] << 8 | s[2] << 16 | (juce::uint32) s[3] << 24) / 2147483648.0f;

                    wav.audio.setSample (c, i, v);
                }

            return wav;
        }

        at = body + size + (size & 1);
    }

    return std::nullopt;
}
} // namespace

// 1. The capture road: capture the playing track from the page, find its loop, build the
// fills, and take the export out through the native strip by a real drag.
TEST_F (Track, CaptureRoadFromTheButtonToADroppedExport)
{
    Slot slot ({ 0, 0 });
    ASSERT_TRUE (slot.valid());
    ASSERT_TRUE (slot.open()) << "the page never said it was ready";
    auto& trace = host->trace;
    auto& screen = host->screen;

    const auto start = slot.pressCaptureButton ("1-01-page");
    ASSERT_TRUE (start && start->what == "startCapture") << "the click on the capture button started no capture";

    pumpFor (1500);
    const auto capturingA = screen.shot ("1-02-capturing");
    pumpFor (1500);
    const auto capturingB = screen.shot ("1-03-capturing-later");
    const auto header = slot.pageArea().withHeight (140);
    EXPECT_GT (Screen::changed (capturingA, capturingB, header), 0.001) << "the header (label and meter) did not move while capturing";

    // About three passes of the loop, then Stop.
    const auto stopButton = Screen::findCaptureButton (capturingB, slot.pageArea());
    ASSERT_TRUE (stopButton) << "no stop button on screen";
    const auto passes = 3 * drumloop::frames / drumloop::rate * 1000.0;
    quorlin::test::pumpUntil ([&]
                              { return juce::Time::getMillisecondCounterHiRes() - start->ms > passes; },
                              30000);
    const auto beforeStop = trace.mark();
    const auto stop = slot.clickCaptureButton (*stopButton);
    ASSERT_TRUE (stop && stop->what == "stopCapture") << "the second click did not stop the capture";

    const auto served = trace.waitFor (beforeStop, slot.tag, "capture.wav", 20000);
    ASSERT_TRUE (served) << "the page never fetched the capture";
    const auto capturedSeconds = served->fields[0].getDoubleValue();
    EXPECT_NEAR (capturedSeconds, (stop->ms - start->ms) / 1000.0, trackSlackSeconds);
    EXPECT_EQ (served->fields[1].getDoubleValue(), drumloop::rate);

    pumpFor (300);
    screen.shot ("1-04-stopped");
    const auto exports = settledExports (beforeStop, slot.tag, 1, 90000);
    ASSERT_FALSE (exports.empty()) << "no export of the captured loop reached the native side";
    const auto filename = exports.back().fields[0];
    EXPECT_TRUE (filename.startsWith ("DAW capture 1  auto-loop 4 bars - ") && filename.endsWith (".wav")) << filename;

    const auto captured = screen.shot ("1-05-captured");
    EXPECT_GT (Screen::goldTextPixels (captured, slot.stripArea().withTrimmedLeft (34)), 30) << "the strip does not show a ready export";

    DropTarget target ({ 0, editorHeight + 20, editorWidth, 150 });
    pumpFor (500);
    screen.drag (slot.stripArea().getCentre().withX (200), target.getScreenBounds().getCentre());
    ASSERT_TRUE (quorlin::test::pumpUntil ([&]
                                           { return ! target.dropped.isEmpty(); },
                                           10000))
        << "nothing was dropped";
    screen.shot ("1-06-dropped");

    const juce::File dropped (target.dropped[0]);
    EXPECT_EQ (dropped.getFileName(), filename);
    dropped.copyFileTo (hostsession::outputFolder().getChildFile ("1-dropped-export.wav"));
    const auto wav = readWav (dropped);
    ASSERT_TRUE (wav.has_value() && wav->rate > 0) << "the dropped file is no WAV: " << dropped.getFullPathName();
    const auto rate = wav->rate;
    const auto& exported = wav->audio;
    std::printf ("figure: dropped export: %s, %.0f Hz, %d channels, %.4f s\n", filename.toRawUTF8(), rate,
                 exported.getNumChannels(), exported.getNumSamples() / rate);
    // The page decodes a capture at its 48 kHz working rate, and the export keeps that rate.
    EXPECT_EQ (rate, 48000.0);
    EXPECT_NEAR (exported.getNumSamples() / rate, 2 * drumloop::barSeconds(), 0.005) << "not two bars at 105 BPM";

    // The first bar is one bar of the loop the track played (re-rendered, so not the same
    // bytes); the loop's other bar, at the same place in the bar, does not fit it.
    const auto reference = drumloop::resampled (host->loop, rate);
    const auto barLength = (int) std::round (drumloop::barSeconds() * rate);
    ASSERT_GE (exported.getNumSamples(), barLength);
    const auto match = drumloop::bestMatch (reference, exported, barLength);
    const auto otherBar = drumloop::correlationAt (reference, exported, barLength, (match.offset + barLength) % reference.getNumSamples());
    std::printf ("figure: export's first bar against the played loop: correlation %.4f at %.1f ms into the loop, %.4f one bar on\n",
                 match.correlation, 1000.0 * match.offset / rate, otherBar);
    EXPECT_GT (match.correlation, 0.9);
    EXPECT_LT (otherBar, match.correlation - 0.2);

    EXPECT_TRUE (slot.close()) << "a helper process outlived the window";
}

// 2a. The window closed while the fills of a capture are being built.
TEST_F (Track, WindowClosedWhileFillsAreBuiltLeavesNothingBehind)
{
    Slot slot ({ 0, 0 });
    ASSERT_TRUE (slot.valid());
    ASSERT_TRUE (slot.open());
    auto& trace = host->trace;

    const auto start = slot.pressCaptureButton ("2a-01-page");
    ASSERT_TRUE (start && start->what == "startCapture");
    pumpFor (5000);
    const auto from = trace.mark();
    const auto stop = slot.pressCaptureButton ("2a-02-capturing");
    ASSERT_TRUE (stop && stop->what == "stopCapture");

    // The loop has been handed over: the fills are being built now.
    ASSERT_TRUE (trace.waitFor (
        from, [&] (const Line& l)
        { return isCaptureExport (l, slot.tag, 1); },
        60000));
    const auto blocks = slot.track->blocksPlayed();
    EXPECT_TRUE (slot.close()) << "a helper process outlived the window";

    pumpFor (1000);
    EXPECT_GT (slot.track->blocksPlayed(), blocks + 40) << "the track stopped playing";
    host->screen.shot ("2a-03-closed");
}

// 2b. The window closed and opened again during a capture: the capture carries on, and the
// reopened page knows it (its button stops the capture rather than starting one).
TEST_F (Track, WindowReopenedDuringACaptureShowsTheRunningCapture)
{
    Slot slot ({ 0, 0 });
    ASSERT_TRUE (slot.valid());
    ASSERT_TRUE (slot.open());
    auto& trace = host->trace;

    const auto start = slot.pressCaptureButton ("2b-01-page");
    ASSERT_TRUE (start && start->what == "startCapture");
    pumpFor (2000);
    EXPECT_TRUE (slot.close()) << "a helper process outlived the window";
    pumpFor (2000);

    ASSERT_TRUE (slot.open()) << "the reopened page never said it was ready";
    pumpFor (1500);
    host->screen.shot ("2b-02-reopened");

    const auto beforeStop = trace.mark();
    const auto stop = slot.pressCaptureButton ("2b-03-reopened-button");
    ASSERT_TRUE (stop.has_value());
    EXPECT_EQ (stop->what, "stopCapture") << "the reopened page did not know that a capture was running";

    const auto served = trace.waitFor (beforeStop, slot.tag, "capture.wav", 20000);
    ASSERT_TRUE (served) << "the reopened page never fetched the capture";
    const auto capturedSeconds = served->fields[0].getDoubleValue();
    EXPECT_NEAR (capturedSeconds, (stop->ms - start->ms) / 1000.0, trackSlackSeconds) << "the capture did not carry on while the window was closed";

    host->screen.shot ("2b-04-stopped");
    EXPECT_TRUE (slot.close());
}

// 3. Two instances with both windows open: each page speaks to its own processor only.
TEST_F (Track, TwoInstancesEachPageSpeaksToItsOwnProcessor)
{
    Slot a ({ 0, 0 });
    Slot b ({ editorWidth + 20, 0 });
    ASSERT_TRUE (a.valid() && b.valid());
    ASSERT_TRUE (a.open());
    ASSERT_TRUE (b.open());
    ASSERT_NE (a.tag, b.tag);
    auto& trace = host->trace;

    const auto from = trace.mark();
    const auto startA = a.pressCaptureButton ("3-01-both");
    ASSERT_TRUE (startA && startA->what == "startCapture");
    pumpFor (1500);
    host->screen.shot ("3-02-a-capturing");
    EXPECT_FALSE (trace.find (from, [&] (const Line& l)
                              { return l.instance == b.tag && l.what != "exportState"; }))
        << "the second instance heard the first page's capture";

    // The second page still sees no capture: its button starts one of its own.
    const auto startB = b.pressCaptureButton ("3-03-b-button");
    ASSERT_TRUE (startB.has_value());
    EXPECT_EQ (startB->what, "startCapture");
    pumpFor (1000);

    const auto stopA = a.pressCaptureButton ("3-04-a-button");
    ASSERT_TRUE (stopA && stopA->what == "stopCapture");
    const auto stopB = b.pressCaptureButton ("3-05-b-button");
    ASSERT_TRUE (stopB && stopB->what == "stopCapture");

    // Each processor holds its own capture, of its own length.
    for (auto* s : { &a, &b })
    {
        const auto& begun = s == &a ? *startA : *startB;
        const auto& ended = s == &a ? *stopA : *stopB;
        const auto served = trace.waitFor (from, s->tag, "capture.wav", 20000);
        ASSERT_TRUE (served) << "no capture fetched by page " << (s == &a ? "A" : "B");
        EXPECT_NEAR (served->fields[0].getDoubleValue(), (ended.ms - begun.ms) / 1000.0, trackSlackSeconds);
    }

    host->screen.shot ("3-06-both-stopped");
    const auto all = treesOf (windowHelpers());
    EXPECT_NE (a.ownHelpers, b.ownHelpers);
    EXPECT_LE (waitingPages().size(), 1u) << "more than one page waits for a window";
    b.editor.reset();
    a.editor.reset();
    EXPECT_TRUE (allGone (all)) << "a helper process outlived the windows";
}

// 3b. A page waits for the next window a moment after an instance is made, and again once a
// window's page has painted: whichever instance's window opens next takes it and speaks to
// its own processor; the last instance ends it.
TEST_F (Track, TheNextWindowTakesTheWaitingPageWhichEndsWithTheLastInstance)
{
    const auto nextWaitingPage = [] (const std::vector<pid_t>& taken)
    {
        quorlin::test::pumpUntil ([&]
                                  { return waitingPages().size() == 1 && waitingPages() != taken; });
        return waitingPages();
    };

    auto a = std::make_unique<Slot> (juce::Point<int> { 0, 0 });
    ASSERT_TRUE (a->valid());
    const auto first = nextWaitingPage ({});
    ASSERT_EQ (first.size(), 1u) << "no page waits for the first window";

    // Started with no window open, it outlives the framework's own message thread, which
    // ends as a host's window opens.
    auto b = std::make_unique<Slot> (juce::Point<int> { editorWidth + 20, 0 });
    ASSERT_TRUE (b->valid());
    ASSERT_TRUE (b->open());
    EXPECT_EQ (b->ownHelpers, first) << "the window started a helper of its own";
    host->screen.shot ("3b-01-b-took-the-waiting-page");

    const auto second = nextWaitingPage (first);
    ASSERT_EQ (second.size(), 1u) << "no page waits once the window's page has painted";
    ASSERT_TRUE (a->open());
    EXPECT_EQ (a->ownHelpers, second);
    EXPECT_NE (a->tag, b->tag) << "both pages spoke to one instance";
    host->screen.shot ("3b-02-a-took-the-next");

    const auto all = treesOf (helpers());
    a.reset();
    b.reset();
    EXPECT_TRUE (allGone (all)) << "a helper outlived the last instance";
    EXPECT_TRUE (helpers().empty());
}

// 4. The host's saved state, taken while a loop is loaded, restored into a fresh instance.
TEST_F (Track, StateRestoredIntoAFreshInstanceOpensItsWindow)
{
    juce::MemoryBlock state;
    std::vector<pid_t> earlier;

    {
        Slot first ({ 0, 0 });
        ASSERT_TRUE (first.valid());
        const auto from = host->trace.mark();
        ASSERT_TRUE (first.open());
        const auto loaded = host->trace.waitFor (
            from, [&] (const Line& l)
            { return l.instance == first.tag && l.what == "exportState" && l.fields[1].getIntValue() > 0; },
            90000);
        EXPECT_TRUE (loaded) << "no loop was loaded";
        host->screen.shot ("4-01-loaded");
        first.instance->getStateInformation (state);
        EXPECT_TRUE (first.close());
    }

    ASSERT_FALSE (state.isEmpty());
    Slot restored ({ 0, 0 }, state);
    ASSERT_TRUE (restored.valid());
    ASSERT_TRUE (restored.open()) << "the restored instance's page never said it was ready";
    pumpFor (1500);
    host->screen.shot ("4-02-restored");

    juce::MemoryBlock again;
    restored.instance->getStateInformation (again);
    EXPECT_EQ (again, state);
    EXPECT_TRUE (restored.close());
}

namespace
{
/** A free port on the loopback interface, for WebKit's remote inspector. */
int freeLoopbackPort()
{
    juce::StreamingSocket socket;
    return socket.createListener (0, "127.0.0.1") ? socket.getBoundPort() : 0;
}

/** What page_inspector.py prints for one command on the page inside the window ("eval" or
    "wait" with its arguments); empty when it fails or the page is not seen within 30 s. */
juce::String inspectPage (int port, const juce::StringArray& command)
{
    const auto inspector = hostsession::pointerScript().getParentDirectory().getParentDirectory().getSiblingFile ("support").getChildFile ("page_inspector.py");
    juce::ChildProcess child;
    juce::StringArray arguments { "/usr/bin/python3", inspector.getFullPathName(), juce::String (port) };
    arguments.addArray (command);

    if (! child.start (arguments))
        return {};

    quorlin::test::pumpUntil ([&]
                              { return ! child.isRunning(); },
                              40000);
    return child.isRunning() || child.getExitCode() != 0 ? juce::String() : child.readAllProcessOutput().trim();
}

/** The page's first paint in ms since the epoch, read through WebKit's remote inspector; none when it is not seen within 30 s. */
std::optional<double> firstPaintMs (int port)
{
    const auto paint = "performance.getEntriesByType('paint').length > 0 && performance.timeOrigin + performance.getEntriesByType('paint')[0].startTime";
    const auto value = inspectPage (port, { "wait", "30", paint }).getDoubleValue();
    return value > 0 ? std::optional<double> (value) : std::nullopt;
}

/** Notes, in ms since the epoch, when the page has a capture's bytes in hand ("bytes", by
    capture id), when the status line first says a capture's loop was found ("loop") and when
    its selected fill can first be played ("playable", as the start-up benchmark sees it). The
    watcher wraps the page's fetch from outside, so the product carries no hook for it. */
constexpr const char* captureWatcher = R"js((() => {
  if (window.__captureMarks) return true;
  const marks = (window.__captureMarks = []);
  let latest = 0;
  const note = (what, id) => {
    if (what === 'bytes') latest = id;
    marks.push({ what, id, ms: performance.timeOrigin + performance.now() });
  };
  const captureOf = (address) => /^capture\.wav\?id=(\d+)/.exec(String(address));
  const pageFetch = window.fetch;
  window.fetch = async (input, init) => {
    const response = await pageFetch(input, init);
    const found = captureOf(input);
    if (found) {
      const read = response.arrayBuffer.bind(response);
      response.arrayBuffer = async () => { const bytes = await read(); note('bytes', Number(found[1])); return bytes; };
    }
    return response;
  };
  // The web view's road for large bodies, where the page takes it.
  const road = window.__quorlinBody;
  if (road) window.__quorlinBody = (address, done) => road(address, (body) => {
    const found = captureOf(address);
    if (found && body) note('bytes', Number(found[1]));
    done(body);
  });
  let found = false;
  let playable = false;
  new MutationObserver(() => {
    const now = /^captured/.test(document.querySelector('[role=status]')?.textContent ?? '');
    if (now && !found) note('loop', 0);
    found = now;
    // Its selected fill playable: the fills are this capture's and the play button answers.
    const builtFor = document.querySelector('[data-testid=fills-panel]')?.getAttribute('data-built-for') ?? '';
    const ours = latest > 0 && builtFor.startsWith(`DAW capture ${latest}`);
    const button = document.querySelector('button[title$="(Space)"]');
    const canPlay = found && ours && Boolean(button && !button.disabled);
    if (canPlay && !playable) note('playable', 0);
    playable = canPlay;
  }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  return true;
})())js";

/** The watcher's mark of that kind for that capture (the loop and fill marks carry no id: the first
    after the capture's bytes), converted to the trace's clock; none when not seen. */
std::optional<double> captureMark (int port, const juce::String& what, int captureId, double epochToTraceMs)
{
    // The watcher's marks, the steps the page marks itself on a capture's road (decoded,
    // mixed to mono, the analysis worker's answer, the loop cut out) and on a bar's way to its
    // first playable fill (named "fills-…", with no id).
    const auto marks = juce::JSON::parse (inspectPage (port, { "eval", R"js([...(window.__captureMarks ?? []),
        ...performance.getEntriesByType('mark').filter((m) => /^(capture|fills)-/.test(m.name))
          .map((m) => ({ what: m.name.replace(/^capture-/, ''), id: m.detail, ms: performance.timeOrigin + m.startTime }))]
        .sort((a, b) => a.ms - b.ms))js" }));
    std::optional<double> bytesAt;

    if (marks.getArray() == nullptr)
        return std::nullopt;

    for (const auto& mark : *marks.getArray())
    {
        const auto kind = mark["what"].toString();
        const auto ms = (double) mark["ms"];

        if (kind == "bytes" && (int) mark["id"] == captureId)
            bytesAt = ms;

        if (kind == what && (what == "bytes" ? (int) mark["id"] == captureId : bytesAt && ms >= *bytesAt))
            return ms - epochToTraceMs;
    }

    return std::nullopt;
}
} // namespace

// Benchmark, not a test (run with --gtest_filter='TrackBench.*'): from Stop pressed to the
// selected fill of the captured loop playable (its play button answers, as the start-up
// benchmark has it), and on to its export file handed over to the native side, for a
// 10-second and a 60-second capture, with the native side's view of where the time goes.
class TrackBench : public Track
{
};

namespace
{
/** Points WebKit's remote inspector of the next helper started at a free port of its own. */
int inspectorForNextHelper()
{
    const auto port = freeLoopbackPort();
    setenv ("WEBKIT_INSPECTOR_HTTP_SERVER", ("127.0.0.1:" + juce::String (port)).toRawUTF8(), 1);
    return port;
}

/** Resident memory with each shared page split among the processes that share it. */
int proportionalKb (pid_t pid)
{
    const auto rollup = juce::File ("/proc/" + juce::String (pid) + "/smaps_rollup").loadFileAsString();
    return rollup.fromFirstOccurrenceOf ("\nPss:", false, false).trim().getIntValue();
}

struct IdleCost
{
    double cpuPercent = 0, residentMb = 0, proportionalMb = 0;
};

/** What these processes use over some seconds: CPU as % of one core, memory in MB. */
IdleCost idleCost (const std::vector<pid_t>& pids, int seconds)
{
    const auto ticks = [&pids]
    {
        juce::int64 sum = 0;

        for (auto pid : pids)
            sum += processtree::cpuTicks (pid);

        return sum;
    };

    const auto before = ticks();
    pumpFor (seconds * 1000);
    IdleCost cost;
    cost.cpuPercent = 100.0 * (double) (ticks() - before) / (double) ::sysconf (_SC_CLK_TCK) / seconds;

    for (auto pid : pids)
    {
        cost.residentMb += processtree::residentKb (pid) / 1024.0;
        cost.proportionalMb += proportionalKb (pid) / 1024.0;
    }

    return cost;
}
} // namespace

// From the plug-in's window asked for to the page's first paint in it: opened as its instance
// is made, with the fresh web profile the benchmark starts with; the same window reopened a
// few seconds later; a second instance's window, opened as that instance is made; and once
// every instance has ended, so that no page waits, a new instance's window again, now with
// the profile and caches the first one left (as a session opened on a later day meets it).
// Each helper's inspector listens on the port named when it starts (a page that waits for the
// next window starts after the last window's page painted), so each window gets its own.
TEST_F (TrackBench, EditorOpenedToFirstPaint)
{
    auto port = inspectorForNextHelper();
    const auto measure = [&port] (Slot& slot, int window, const char* what)
    {
        const auto ownPort = port;
        ASSERT_TRUE (slot.open());
        port = inspectorForNextHelper();
        const auto paint = firstPaintMs (ownPort);
        ASSERT_TRUE (paint.has_value()) << "the page's first paint was not seen";
        std::printf ("figure: window %d, %s, editor opened -> first paint: %.0f ms\n", window, what, *paint - slot.openedAtMs);
        EXPECT_TRUE (slot.close());
        pumpFor (3000);
    };

    std::vector<pid_t> earlier;

    {
        Slot first ({ 0, 0 });
        ASSERT_TRUE (first.valid());
        measure (first, 1, "as its instance is made (new web profile)");
        measure (first, 2, "reopened");

        Slot second ({ 0, 0 });
        ASSERT_TRUE (second.valid());
        measure (second, 3, "a second instance's, as it is made");
        earlier = treesOf (helpers());
    }

    ASSERT_TRUE (allGone (earlier)) << "a page still waits, so the next window would not start its own";
    port = inspectorForNextHelper();
    Slot later ({ 0, 0 });
    ASSERT_TRUE (later.valid());
    measure (later, 4, "as its instance is made, every earlier one ended (profile kept)");
    unsetenv ("WEBKIT_INSPECTOR_HTTP_SERVER");
}

// What a page waiting for the next window costs while nobody opens one, beside an open
// window's page that has built its fills and is idle.
TEST_F (TrackBench, WaitingPageIdleCost)
{
    constexpr int seconds = 10;
    Slot slot ({ 0, 0 });
    ASSERT_TRUE (slot.valid());
    const auto from = host->trace.mark();
    ASSERT_TRUE (slot.open());
    ASSERT_TRUE (host->trace.waitFor (
        from, [&] (const Line& l)
        { return l.instance == slot.tag && l.what == "exportState" && l.fields[1].getIntValue() > 0; },
        90000));
    pumpFor (5000);
    const auto window = idleCost (treesOf (slot.ownHelpers), seconds);
    EXPECT_TRUE (slot.close());

    if (! quorlin::test::pumpUntil ([]
                                    { return waitingPages().size() == 1; },
                                    10000))
        GTEST_SKIP() << "no page waits for the next window";

    pumpFor (5000);
    const auto waiting = idleCost (treesOf (waitingPages()), seconds);
    const auto print = [] (const char* what, const IdleCost& c, const IdleCost& baseline)
    {
        std::printf ("figure: %s: %.2f %% of one core, %.0f MB resident, %.0f MB proportional (%.2f of the open window's)\n",
                     what, c.cpuPercent, c.residentMb, c.proportionalMb, c.proportionalMb / baseline.proportionalMb);
    };
    print ("open window's page, idle", window, window);
    print ("page waiting for the next window", waiting, window);
}

TEST_F (TrackBench, StopToThePlayableFill)
{
    const auto port = freeLoopbackPort();
    ASSERT_GT (port, 0);
    setenv ("WEBKIT_INSPECTOR_HTTP_SERVER", ("127.0.0.1:" + juce::String (port)).toRawUTF8(), 1);
    const auto epochToTraceMs = (double) juce::Time::currentTimeMillis() - juce::Time::getMillisecondCounterHiRes();

    Slot slot ({ 0, 0 });
    ASSERT_TRUE (slot.valid());
    const auto opened = host->trace.mark();
    ASSERT_TRUE (slot.open());
    unsetenv ("WEBKIT_INSPECTOR_HTTP_SERVER");
    auto& trace = host->trace;
    ASSERT_EQ (inspectPage (port, { "eval", captureWatcher }), "true") << "the page's watcher was not installed";

    // Let the starter loop's fills finish first, so that the page is idle when Stop comes.
    ASSERT_TRUE (trace.waitFor (
        opened, [&] (const Line& l)
        { return l.instance == slot.tag && l.what == "exportState" && l.fields[1].getIntValue() > 0; },
        90000));
    pumpFor (10000);

    int captureId = 0;

    for (const auto seconds : { 10.0, 60.0 })
    {
        ++captureId;
        const auto start = slot.pressCaptureButton ("bench-" + juce::String (captureId) + "-start");
        ASSERT_TRUE (start && start->what == "startCapture");

        // Find the Stop button early; press it when the capture is that long, or for the longest,
        // a second before it would stop by itself.
        pumpFor (1500);
        const auto button = slot.captureButton ("bench-" + juce::String (captureId) + "-capturing");
        ASSERT_TRUE (button);
        const auto pressAt = std::min (seconds, 59.0) * 1000.0;
        quorlin::test::pumpUntil ([&]
                                  { return juce::Time::getMillisecondCounterHiRes() - start->ms > pressAt - 3000.0; },
                                  70000);
        const auto when = juce::Time::getCurrentTime()
                          + juce::RelativeTime::milliseconds ((juce::int64) (pressAt - (juce::Time::getMillisecondCounterHiRes() - start->ms)));

        const auto from = trace.mark();
        const auto stop = slot.clickCaptureButton (*button, when);
        ASSERT_TRUE (stop && stop->what == "stopCapture");
        const auto served = trace.waitFor (from, slot.tag, "capture.wav", 20000);
        ASSERT_TRUE (served);
        const auto exports = settledExports (from, slot.tag, captureId, 90000);
        ASSERT_FALSE (exports.empty());
        host->screen.shot ("bench-" + juce::String (captureId) + "-built");

        const auto handedOver = exports.front().ms;
        const auto seenPlayable = captureMark (port, "playable", captureId, epochToTraceMs);
        ASSERT_TRUE (seenPlayable) << "the page's watcher never saw capture " << captureId << "'s fill playable";
        const auto playable = *seenPlayable;
        const auto answerMs = served->fields[2].getDoubleValue();
        const auto asked = served->ms - answerMs;
        const auto bytes = captureMark (port, "bytes", captureId, epochToTraceMs);
        const auto loop = captureMark (port, "loop", captureId, epochToTraceMs);
        ASSERT_TRUE (bytes && loop) << "the page's watcher saw no bytes or no loop of capture " << captureId;
        const auto decoded = captureMark (port, "decoded", captureId, epochToTraceMs);
        const auto mixed = captureMark (port, "mixed", captureId, epochToTraceMs);
        const auto answered = captureMark (port, "answered", captureId, epochToTraceMs);
        const auto cut = captureMark (port, "cut", captureId, epochToTraceMs);
        const auto total = playable - stop->ms;
        const auto row = [total] (const char* what, double ms)
        { std::printf ("  %-62s %8.1f ms %5.1f %%\n", what, ms, 100.0 * ms / total); };

        std::printf ("figure: %.0f s capture (%.2f s captured), Stop pressed -> selected fill playable: %.0f ms\n",
                     seconds, served->fields[0].getDoubleValue(), total);
        std::printf ("figure: %.0f s capture, Stop pressed -> export file handed over: %.0f ms\n", seconds, handedOver - stop->ms);
        row ("Stop -> page asks for capture.wav (state event, fetch)", asked - stop->ms);
        row ("capture.wav answer on the native side (16-bit WAV)", answerMs);
        row ("answer -> bytes in the page (socket, helper, WebKit)", *bytes - served->ms);
        row ("bytes -> loop found (decode, tempo, loop finding, excerpt)", *loop - *bytes);

        if (decoded && mixed && answered && cut)
        {
            row ("  bytes -> decoded at 48 kHz", *decoded - *bytes);
            row ("  decoded -> mono mix made", *mixed - *decoded);
            row ("  mono mix -> worker's answer (onsets, tempo, loop finding)", *answered - *mixed);
            row ("  worker's answer -> loop cut out (excerpt)", *cut - *answered);
            row ("  loop cut out -> loop shown (the page redrawn)", *loop - *cut);
        }

        row ("loop -> selected fill playable (groove, first batch, phrase)", playable - *loop);

        // The fills' own steps, each from the loop shown; a step not seen leaves its row out.
        for (const auto* step : { "groove-asked", "groove-answered", "build-started", "selected-built", "phrase-made", "first-batch" })
            if (const auto at = captureMark (port, juce::String ("fills-") + step, captureId, epochToTraceMs))
                row ((juce::String ("  loop shown -> ") + step).toRawUTF8(), *at - *loop);
    }

    EXPECT_TRUE (slot.close());
}
