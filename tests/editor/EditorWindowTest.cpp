/*
 * Checks how the editor sets up, sizes and lays out its web view, using a real processor and
 * editor while a scoped peer factory replaces the browser. The factory keeps a copy of the options
 * the web view was built with. The peer it returns logs each URL it is sent to and the identifier
 * of each event emitted, so tests read them back from the rig. WindowRig members are built in
 * declaration order, so the GUI initialiser, scratch home and factory all exist before the editor
 * that needs them.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/MessagePump.h"

using webview::WebBrowserComponent;

namespace
{
/** What the editor handed to its web view, and what it asked of it. */
struct WindowRig
{
    // Records navigation and events into the rig's lists; visibility and bounds changes are
    // ignored.
    struct Peer : WebBrowserComponent::Peer
    {
        explicit Peer (WindowRig& r) : rig (r) {}

        void goToURL (const juce::String& url) override { rig.urls.add (url); }
        void emitEvent (const juce::Identifier& id, const juce::String&) override { rig.events.add (id.toString()); }
        void visibilityChanged (bool) override {}
        void boundsChanged() override {}

        WindowRig& rig;
    };

    juce::ScopedJuceInitialiser_GUI gui;
    quorlin::test::ScratchHome home;
    std::optional<WebBrowserComponent::Options> options;
    juce::StringArray urls, events;
    // Declared before the editor so it is installed when the editor's web view asks for a peer
    // during construction; the first test relies on options being set by the time the rig is
    // built.
    WebBrowserComponent::ScopedPeerFactory peers {
        [this] (WebBrowserComponent&, const WebBrowserComponent::Options& o, WebBrowserComponent::PeerHost)
        {
            // Copied into the optional so the test can inspect it after construction returns.
            options = o;
            return std::make_unique<Peer> (*this);
        }
    };
    HalyardProcessor processor;
    HalyardEditor editor { processor };
};
} // namespace

TEST (EditorWindow, BuildsItsWebViewWithTheBridgeTheProviderAndAKeptProfile)
{
    WindowRig rig;
    ASSERT_TRUE (rig.options.has_value());

    EXPECT_TRUE (rig.options->getNativeIntegrationsEnabled());
    EXPECT_TRUE (rig.options->getAsyncResourceProvider() != nullptr);

    // Exactly one listener is registered, and it is for the event the page uses to reach native
    // code.
    ASSERT_EQ (rig.options->getEventListeners().size(), 1u);
    EXPECT_EQ (rig.options->getEventListeners()[0].first.toString(), "hyToNative");

    // Both profile folders sit under the scratch home, so the test compares against home.root
    // rather than the real home.
    EXPECT_EQ (rig.options->getUserDataFolder(), rig.home.root.getChildFile (".local/share/Ostwick/Quorlin"));
    EXPECT_EQ (rig.options->getCacheFolder(), rig.home.root.getChildFile (".cache/Ostwick/Quorlin"));
    // The view navigates exactly once, to the resource provider's root.
    EXPECT_EQ (rig.urls, juce::StringArray { WebBrowserComponent::getResourceProviderRoot() });
}

TEST (EditorWindow, OpensAt1020By810AndResizesOnlyWithinItsLimits)
{
    WindowRig rig;
    EXPECT_EQ (rig.editor.getBounds(), juce::Rectangle<int> (0, 0, 1020, 810));
    EXPECT_TRUE (rig.editor.isResizable());

    struct Case
    {
        int w, h, expectedW, expectedH;
    };
    // Each axis is clamped on its own to 760..2400 wide and 560..1800 high, e.g. 759x900 becomes
    // 760x900 and 9000x600 becomes 2400x600.
    const Case cases[] = {
        { 100, 100, 760, 560 },
        { 759, 900, 760, 900 },
        { 1300, 559, 1300, 560 },
        { 1000, 700, 1000, 700 },
        { 2401, 1801, 2400, 1800 },
        { 9000, 600, 2400, 600 },
    };

    for (const auto& c : cases)
    {
        rig.editor.setBoundsConstrained ({ 0, 0, c.w, c.h });
        EXPECT_EQ (rig.editor.getWidth(), c.expectedW) << c.w << "x" << c.h;
        EXPECT_EQ (rig.editor.getHeight(), c.expectedH) << c.w << "x" << c.h;
    }
}

TEST (EditorWindow, KeepsA34PixelStripUnderTheWebViewAtEverySize)
{
    WindowRig rig;
    auto& webView = HalyardEditorProbe::webView (rig.editor);
    auto& strip = HalyardEditorProbe::dragBar (rig.editor);

    struct Case
    {
        int w, h;
        juce::Rectangle<int> view, bar;
    };
    // The strip takes the bottom 34 pixels and the view the rest; below 34 high the view gets zero
    // height and the strip all of it, e.g. 800x33 gives a 0-high view and an 800x33 strip.
    const Case cases[] = {
        { 1020, 810, { 0, 0, 1020, 776 }, { 0, 776, 1020, 34 } },
        { 760, 560, { 0, 0, 760, 526 }, { 0, 526, 760, 34 } },
        { 2400, 1800, { 0, 0, 2400, 1766 }, { 0, 1766, 2400, 34 } },
        { 800, 35, { 0, 0, 800, 1 }, { 0, 1, 800, 34 } },
        { 800, 34, { 0, 0, 800, 0 }, { 0, 0, 800, 34 } },
        { 800, 33, { 0, 0, 800, 0 }, { 0, 0, 800, 33 } },
        { 800, 1, { 0, 0, 800, 0 }, { 0, 0, 800, 1 } },
        { 0, 0, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        // Below the limits only a host could put it; the layout must still hold.
        rig.editor.setSize (c.w, c.h);
        EXPECT_EQ (webView.getBounds(), c.view) << c.w << "x" << c.h;
        EXPECT_EQ (strip.getBounds(), c.bar) << c.w << "x" << c.h;
    }
}

TEST (EditorWindow, SendsTheCaptureStateEvery100Ms)
{
    WindowRig rig;
    // Taken before pumping so the elapsed time covers all five ticks; five events span at least
    // four 100 ms gaps, hence 400 ms rather than 500.
    const auto started = juce::Time::getMillisecondCounter();

    // The timer only fires while messages are delivered, so the loop is pumped for up to ten
    // seconds until five events have arrived.
    ASSERT_TRUE (quorlin::test::pumpUntil ([&]
                                           { return rig.events.size() >= 5; },
                                           10000));

    // Never faster than one tick per 100 ms, however slow the machine.
    EXPECT_GE (juce::Time::getMillisecondCounter() - started, 400u);

    // Every tick emits the same event id.
    for (const auto& id : rig.events)
        EXPECT_EQ (id, "hyFromNative");
}
