// Loads the built plug-in bundle through the framework's VST3 hosting, as a host would,
// and checks what a host sees: its description, layouts, audio and saved state. The checks
// on a display (the editor here, the DAW track in TrackCheck.cpp) skip themselves without one.
//
//   QuorlinHostCheck <Quorlin.vst3> [<output folder> <pointer.py>] [gtest options]
#include "tests/host/HostSession.h"
#include "tests/host/HostXErrors.h"
#include "tests/support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <unistd.h>
#include <random>
#include <set>

namespace
{
using Set = juce::AudioChannelSet;

juce::String bundlePath;
juce::File outputFolderArgument, pointerScriptArgument;

/** The message thread, the format and the plug-in's description, shared by every check. */
struct Host : testing::Environment
{
    void SetUp() override
    {
        juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundlePath);
        ASSERT_EQ (found.size(), 1) << "plug-in classes in " << bundlePath;
        description = *found[0];
    }

    void TearDown() override { juce_.reset(); }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};

Host* host = nullptr;

using hostsession::createInstance;

juce::AudioProcessor::BusesLayout layoutOf (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

/** Random bit patterns, so that any arithmetic on the way (gain, conversion, denormal
        flushing) would show; quiet NaNs and zeros of both signs included. */
void fillWithBits (juce::AudioBuffer<float>& buffer, std::mt19937& rng)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            auto bits = (std::uint32_t) rng();

            if ((bits & 0x7f800000u) == 0x7f800000u)
                bits |= 0x00400000u; // signalling NaNs may be quietened by any load; keep to quiet ones

            std::memcpy (samples + i, &bits, sizeof (bits));
        }
    }
}

bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

/** The plug-in's own stream inside the host's state: the wrapper keeps it as the
        "IComponent" element, base64 encoded. */
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock bytes;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (component->getAllSubText());

    return bytes;
}

juce::MemoryBlock hostStateWithComponent (const juce::MemoryBlock& component)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

bool startsWith (const juce::MemoryBlock& block, const juce::MemoryBlock& prefix)
{
    return block.getSize() >= prefix.getSize() && std::memcmp (block.getData(), prefix.getData(), prefix.getSize()) == 0;
}
} // namespace

juce::File hostsession::outputFolder() { return outputFolderArgument; }
juce::File hostsession::pointerScript() { return pointerScriptArgument; }

std::unique_ptr<juce::AudioPluginInstance> hostsession::createInstance (double rate, int blockSize)
{
    juce::String error;
    auto instance = host->format.createInstanceFromDescription (host->description, rate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

TEST (Description, NamesTheProductVendorCategoryAndVersion)
{
    const auto& d = host->description;
    EXPECT_EQ (d.name, "Quorlin");
    EXPECT_EQ (d.manufacturerName, "Ostwick");
    EXPECT_EQ (d.category, "Fx|Analyzer|Tools");
    EXPECT_EQ (d.version, "0.1.0");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (Instance, HasAnEditorAndNoMidi)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->hasEditor());
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
}

struct LayoutCase
{
    const char* name;
    Set input, output;
    bool accepted;

    friend void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class Layouts : public testing::TestWithParam<LayoutCase>
{
};

TEST_P (Layouts, AreAcceptedOnlyForMonoOrStereoThroughTheWrapper)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->releaseResources();
    const auto& c = GetParam();
    EXPECT_EQ (instance->checkBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted);
}

INSTANTIATE_TEST_SUITE_P (Host, Layouts, testing::Values (LayoutCase { "MonoMono", Set::mono(), Set::mono(), true }, LayoutCase { "StereoStereo", Set::stereo(), Set::stereo(), true }, LayoutCase { "MonoStereo", Set::mono(), Set::stereo(), false }, LayoutCase { "StereoMono", Set::stereo(), Set::mono(), false }, LayoutCase { "Lcr", Set::createLCR(), Set::createLCR(), false }, LayoutCase { "Quadraphonic", Set::quadraphonic(), Set::quadraphonic(), false }, LayoutCase { "FivePointOne", Set::create5point1(), Set::create5point1(), false }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

struct PassCase
{
    const char* name;
    Set set;
    double rate;

    friend void PrintTo (const PassCase& c, std::ostream* os) { *os << c.name; }
};

class PassThrough : public testing::TestWithParam<PassCase>
{
};

TEST_P (PassThrough, IsBitExactForEveryBlockSizeUpToThePreparedMaximum)
{
    const auto& c = GetParam();
    constexpr int prepared = 4096;
    auto instance = createInstance (c.rate, prepared);
    ASSERT_NE (instance, nullptr);

    instance->releaseResources();
    ASSERT_TRUE (instance->setBusesLayout (layoutOf (c.set, c.set)));
    instance->prepareToPlay (c.rate, prepared);

    const auto channels = c.set.size();
    std::mt19937 rng (7);
    juce::MidiBuffer midi;
    int mismatches = 0;

    // Never longer than the prepared maximum: the framework's VST3 wrapper copies every block
    // through scratch buffers of that size, so a longer block (a host error) would overrun them.
    for (int n = 1; n <= prepared; ++n)
    {
        juce::AudioBuffer<float> block (channels, n);
        fillWithBits (block, rng);
        const auto input = block;
        instance->processBlock (block, midi);

        if (! sameBits (block, input) && ++mismatches <= 5)
            ADD_FAILURE() << "block of " << n << " frames changed";
    }

    instance->releaseResources();

    EXPECT_EQ (mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P (Host, PassThrough, testing::Values (PassCase { "Mono44k", Set::mono(), 44100.0 }, PassCase { "Mono48k", Set::mono(), 48000.0 }, PassCase { "Mono96k", Set::mono(), 96000.0 }, PassCase { "Stereo44k", Set::stereo(), 44100.0 }, PassCase { "Stereo48k", Set::stereo(), 48000.0 }, PassCase { "Stereo96k", Set::stereo(), 96000.0 }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST (State, TravelsThroughTheWrapperIntoASecondInstance)
{
    juce::MemoryBlock loop (1 << 20);
    std::mt19937 rng (3);
    for (size_t i = 0; i < loop.getSize(); ++i)
        loop[i] = (char) rng();

    juce::ValueTree tree ("Halyard");
    tree.setProperty ("version", 2, nullptr);
    tree.setProperty ("uiState", "{\"bar\":2}", nullptr);
    tree.setProperty ("srcName", "Loop 7", nullptr);
    tree.setProperty ("srcBpm", 101.5, nullptr);
    tree.setProperty ("srcDemo", false, nullptr);
    tree.setProperty ("srcWav", loop, nullptr);
    juce::MemoryBlock stream;
    {
        juce::MemoryOutputStream out (stream, false);
        tree.writeToStream (out);
    }

    auto first = createInstance();
    ASSERT_NE (first, nullptr);
    const auto fresh = [&]
    { juce::MemoryBlock s; first->getStateInformation (s); return componentStateOf (s); }();
    const auto freshTree = juce::ValueTree::readFromData (fresh.getData(), fresh.getSize());
    EXPECT_EQ (freshTree.getType().toString(), "Halyard");
    EXPECT_EQ (freshTree.getNumProperties(), 5);

    const auto given = hostStateWithComponent (stream);
    first->setStateInformation (given.getData(), (int) given.getSize());
    juce::MemoryBlock firstState;
    first->getStateInformation (firstState);
    const auto firstComponent = componentStateOf (firstState);
    EXPECT_TRUE (startsWith (firstComponent, stream)) << "the plug-in's stream comes first, as it was given";

    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (firstState.getData(), (int) firstState.getSize());
    juce::MemoryBlock secondState;
    second->getStateInformation (secondState);
    const auto secondComponent = componentStateOf (secondState);

    EXPECT_TRUE (startsWith (secondComponent, stream));
    EXPECT_EQ (secondComponent, firstComponent);
}

namespace
{
/** The running children of the process with that name. */
std::set<pid_t> runningChildren (pid_t parent, const juce::String& name)
{
    std::set<pid_t> children;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});

        if (stat.contains ("(" + name + ")") && fields[0] != "Z" && fields[1].getIntValue() == (int) parent)
            children.insert ((pid_t) entry.getFile().getFileName().getIntValue());
    }

    return children;
}

/** A running child of the process with that name, if there is one. */
pid_t runningChild (pid_t parent, const juce::String& name)
{
    const auto children = runningChildren (parent, name);
    return children.empty() ? 0 : *children.begin();
}

pid_t runningHelper() { return runningChild (getpid(), "QuorlinWebView"); }
} // namespace

// Needs a display, so it runs on its own under a virtual one (tests/webview/integration).
TEST (Editor, OpensInAHostWindowWithTheHelperFromInsideTheBundle)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    // Before the plug-in's first window: the plug-in's handler comes after the host's.
    quorlin::test::installHostXErrorHandler();

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // A host has no standalone holder: creating the editor must neither find one nor fail.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);

    pid_t helper = 0;
    ASSERT_TRUE (quorlin::test::pumpUntil ([&]
                                           { return (helper = runningHelper()) != 0; },
                                           20000))
        << "no web view helper started";

    const auto program = juce::File ("/proc/" + juce::String (helper) + "/exe").getLinkedTarget();
    EXPECT_EQ (program, juce::File (bundlePath).getChildFile ("Contents/x86_64-linux/QuorlinWebView"));

    // WebKit starts a page's process only for a navigation, which the editor sends once it
    // has read the helper's hello: the plug-in's socket is served by the host's run loop.
    EXPECT_TRUE (quorlin::test::pumpUntil ([&]
                                           { return runningChild (helper, "WebKitWebProces") != 0; },
                                           20000))
        << "the page was never asked for";

    // A helper that dies as its page starts takes the plug out of the host's window as it
    // goes, while the framework is still taking it in: the host lives on through the X errors
    // that causes, and the editor starts showing its page in a helper again (taking the one
    // waiting for the next window, if any, whose place a new one takes).
    const auto before = runningChildren (getpid(), "QuorlinWebView");
    ::kill (helper, SIGKILL);
    EXPECT_TRUE (quorlin::test::pumpUntil ([&]
                                           {
                                               for (const auto pid : runningChildren (getpid(), "QuorlinWebView"))
                                                   if (before.count (pid) == 0)
                                                       return true;

                                               return false; },
                                           20000))
        << "no helper started again after the editor's died";
    EXPECT_TRUE (quorlin::test::hostHandlerSeesAnError()) << "the plug-in kept an X error that was the host's";

    editor.reset();
    instance.reset();
    EXPECT_TRUE (quorlin::test::pumpUntil ([]
                                           { return runningHelper() == 0; },
                                           5000))
        << "the helper outlived the editor";
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    if (argc != 2 && argc != 4)
    {
        std::fprintf (stderr, "usage: %s <path to Quorlin.vst3> [<output folder> <pointer.py>]\n", argv[0]);
        return 2;
    }

    bundlePath = juce::File (juce::String (argv[1])).getFullPathName();

    if (argc == 4)
    {
        outputFolderArgument = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[2]));
        pointerScriptArgument = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[3]));
    }

    host = new Host();
    testing::AddGlobalTestEnvironment (host);
    return RUN_ALL_TESTS();
}
