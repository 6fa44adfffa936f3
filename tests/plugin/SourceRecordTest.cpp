/*
 * Checks the source record (UI state text, loop name, tempo, starter-loop flag and loop bytes) as
 * set through its setters, saved by getStateInformation as a ValueTree and restored by
 * setStateInformation. Saving writes a fixed property order and leaves the loop bytes out for
 * starter loops and empty loops. Reading accepts any well-formed tree and replaces every field
 * from it, using defaults for absent ones. When the bytes cannot be read as a tree, including
 * empty, truncated, deeply nested and self-contradicting blocks, the record stays exactly as it
 * was.
 */
#include "ProcessorTestSupport.h"

#include <random>

namespace
{
// An mt19937 with a fixed seed yields the same bytes on every call, so tests rebuild the expected
// loop from its size and seed instead of storing it.
juce::MemoryBlock randomBytes (size_t size, unsigned seed)
{
    juce::MemoryBlock block (size);
    std::mt19937 rng (seed);
    auto* bytes = static_cast<uint8_t*> (block.getData());
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (uint8_t) rng();
    return block;
}

// The framework's own comparison hands null to memcmp for empty blocks.
std::vector<uint8_t> bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

juce::MemoryBlock saved (HalyardProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}

juce::MemoryBlock streamOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    // false makes the stream write from the block's start instead of appending to it.
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    // Flushing makes the block's size match what was written before it is returned.
    out.flush();
    return block;
}

void restore (HalyardProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// Names come back in stored order, which the property-order tests rely on.
std::vector<juce::String> propertyNames (const juce::ValueTree& tree)
{
    std::vector<juce::String> names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.push_back (tree.getPropertyName (i).toString());
    return names;
}

// fill and expectFilled describe the same record. It serves as the baseline that a restore must
// either replace or leave alone.
void fill (HalyardProcessor& p)
{
    p.setUiState ("{\"bar\":3}");
    p.setSourceAudio ("Brush loop", 93.5, false, randomBytes (1000, 1));
}

void expectFilled (const SourceSnapshot& s)
{
    EXPECT_EQ (s.uiState, "{\"bar\":3}");
    EXPECT_EQ (s.name, "Brush loop");
    EXPECT_EQ (s.bpm, 93.5);
    EXPECT_FALSE (s.demo);
    EXPECT_EQ (s.wav, randomBytes (1000, 1));
}

// The values of a fresh record, and of a record restored from a tree with no properties.
void expectEmpty (const SourceSnapshot& s)
{
    EXPECT_EQ (s.uiState, "");
    EXPECT_EQ (s.name, "");
    EXPECT_EQ (s.bpm, 0.0);
    EXPECT_FALSE (s.demo);
    EXPECT_TRUE (s.wav.isEmpty());
}
} // namespace

TEST (SourceRecord, SettersLeaveTheOtherFieldsAlone)
{
    HalyardProcessor p;
    fill (p);

    p.setUiState ("next");
    auto s = p.getSourceSnapshot();
    EXPECT_EQ (s.uiState, "next");
    EXPECT_EQ (s.name, "Brush loop");
    EXPECT_EQ (s.wav, randomBytes (1000, 1));

    // An empty loop still replaces the stored bytes, so setSourceAudio sets all four loop fields
    // together while the UI state survives.
    p.setSourceAudio ("Starter 4", 120.0, true, {});
    s = p.getSourceSnapshot();
    EXPECT_EQ (s.uiState, "next");
    EXPECT_EQ (s.name, "Starter 4");
    EXPECT_EQ (s.bpm, 120.0);
    EXPECT_TRUE (s.demo);
    EXPECT_TRUE (s.wav.isEmpty());
}

TEST (SavedState, OfAFreshProcessorHasTheFivePropertiesInOrder)
{
    HalyardProcessor p;
    const auto tree = treeOf (saved (p));

    EXPECT_EQ (tree.getType().toString(), "Halyard");
    EXPECT_EQ (tree.getNumChildren(), 0);
    // A fresh tree has no srcWav, so an empty loop is not written.
    EXPECT_EQ (propertyNames (tree), (std::vector<juce::String> { "version", "uiState", "srcName", "srcBpm", "srcDemo" }));
    EXPECT_TRUE (tree["version"].isInt());
    EXPECT_EQ ((int) tree["version"], 2);
    EXPECT_TRUE (tree["uiState"].isString());
    EXPECT_TRUE (tree["srcName"].isString());
    EXPECT_TRUE (tree["srcBpm"].isDouble());
    EXPECT_TRUE (tree["srcDemo"].isBool());
    EXPECT_FALSE ((bool) tree["srcDemo"]);
}

TEST (SavedState, CarriesTheLoopBytesLastAndOnlyWhenNotAStarterLoop)
{
    HalyardProcessor p;
    fill (p);
    auto tree = treeOf (saved (p));
    EXPECT_EQ (propertyNames (tree).back(), "srcWav");
    ASSERT_NE (tree["srcWav"].getBinaryData(), nullptr);
    EXPECT_EQ (*tree["srcWav"].getBinaryData(), randomBytes (1000, 1));

    // A starter loop's bytes stay out of the saved state even when the record holds them.
    p.setSourceAudio ("Starter 2", 100.0, true, randomBytes (10, 2));
    tree = treeOf (saved (p));
    EXPECT_FALSE (tree.hasProperty ("srcWav"));
    EXPECT_TRUE ((bool) tree["srcDemo"]);
}

TEST (SavedState, ReplacesWhateverTheHostsBlockHeld)
{
    HalyardProcessor p;
    const auto fresh = saved (p);

    // A host block prefilled with 100,000 zero bytes must come back equal to a fresh save, so
    // saving replaces the block's contents instead of appending to them.
    juce::MemoryBlock block (100000, true);
    p.getStateInformation (block);
    EXPECT_EQ (block, fresh);
}

class StateRoundTrip : public testing::TestWithParam<size_t>
{
};

TEST_P (StateRoundTrip, GivesBackAllFiveFields)
{
    HalyardProcessor source;
    const auto wav = randomBytes (GetParam(), 7);
    // Non-ASCII text repeated 1,000 times checks that UTF-8 survives a long string.
    const auto uiState = juce::String::repeatedString (juce::String::fromUTF8 ("{\"ü\":1}"), 1000);
    const auto name = juce::String::fromUTF8 ("Loop — take 2");
    source.setUiState (uiState);
    source.setSourceAudio (name, 87.25, false, wav);

    HalyardProcessor target;
    restore (target, saved (source));
    const auto s = target.getSourceSnapshot();

    EXPECT_EQ (s.uiState, uiState);
    EXPECT_EQ (s.name, name);
    EXPECT_EQ (s.bpm, 87.25);
    EXPECT_FALSE (s.demo);
    EXPECT_EQ (bytesOf (s.wav), bytesOf (wav));
}

// Loop sizes of 0 bytes, 1 byte and 8 << 20 = 8,388,608 bytes.
INSTANTIATE_TEST_SUITE_P (LoopSizes, StateRoundTrip, testing::Values (size_t { 0 }, size_t { 1 }, size_t { 8u << 20 }));

// tree builds the ValueTree to restore and check inspects the record afterwards. Both are
// functions, so each case builds its tree only when its test runs.
struct ReadCase
{
    const char* name;
    std::function<juce::ValueTree()> tree;
    std::function<void (const SourceSnapshot&)> check;

    friend void PrintTo (const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class StateReading : public testing::TestWithParam<ReadCase>
{
};

// Each tree is restored over a filled record, so the check shows which fields were overwritten and
// which fell back to defaults.
TEST_P (StateReading, AcceptsAnyValidTree)
{
    HalyardProcessor p;
    fill (p);
    restore (p, streamOf (GetParam().tree()));
    GetParam().check (p.getSourceSnapshot());
}

// Reading ignores the root type, the version and child trees, and it converts mismatched property
// types. Text stored under srcWav gives no bytes. A starter flag with bytes keeps both, even
// though saving would drop the bytes.
INSTANTIATE_TEST_SUITE_P (Trees, StateReading, testing::Values (ReadCase { "OtherRootAndVersion1", []
                                                                           { return juce::ValueTree ("Other").setProperty ("version", 1, nullptr).setProperty ("srcName", "a", nullptr).setProperty ("srcBpm", 90.0, nullptr); },
                                                                           [] (const SourceSnapshot& s)
                                                                           { EXPECT_EQ (s.name, "a"); EXPECT_EQ (s.bpm, 90.0); EXPECT_EQ (s.uiState, ""); } },
                                                                ReadCase { "NoVersionNoProperties", []
                                                                           { return juce::ValueTree ("Halyard"); },
                                                                           expectEmpty },
                                                                ReadCase { "WavStoredAsText", []
                                                                           { return juce::ValueTree ("Halyard").setProperty ("srcWav", "UklGRg==", nullptr).setProperty ("srcName", "x", nullptr); },
                                                                           [] (const SourceSnapshot& s)
                                                                           { EXPECT_TRUE (s.wav.isEmpty()); EXPECT_EQ (s.name, "x"); } },
                                                                ReadCase { "DemoFlagWithBytesKeepsBoth", []
                                                                           { return juce::ValueTree ("Halyard").setProperty ("srcDemo", true, nullptr).setProperty ("srcWav", juce::MemoryBlock ("ab", 2), nullptr); },
                                                                           [] (const SourceSnapshot& s)
                                                                           { EXPECT_TRUE (s.demo); EXPECT_EQ (s.wav, juce::MemoryBlock ("ab", 2)); } },
                                                                ReadCase { "OtherTypesConverted", []
                                                                           { return juce::ValueTree ("Halyard").setProperty ("uiState", 42, nullptr).setProperty ("srcBpm", "128.5", nullptr).setProperty ("srcDemo", 1, nullptr); },
                                                                           [] (const SourceSnapshot& s)
                                                                           { EXPECT_EQ (s.uiState, "42"); EXPECT_EQ (s.bpm, 128.5); EXPECT_TRUE (s.demo); } },
                                                                ReadCase { "NotANumberAsText", []
                                                                           { return juce::ValueTree ("Halyard").setProperty ("uiState", std::nan (""), nullptr).setProperty ("srcName", -std::nan (""), nullptr); },
                                                                           [] (const SourceSnapshot& s)
                                                                           { EXPECT_EQ (s.uiState.toLowerCase(), "nan"); EXPECT_EQ (s.name.toLowerCase().trimCharactersAtStart ("-"), "nan"); } },
                                                                ReadCase { "ChildrenIgnored", []
                                                                           { juce::ValueTree tree ("Halyard"); tree.setProperty ("srcName", "kid", nullptr); tree.appendChild (juce::ValueTree ("Child"), nullptr); return tree; },
                                                                           [] (const SourceSnapshot& s)
                                                                           { EXPECT_EQ (s.name, "kid"); } }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

// Raw bytes handed straight to setStateInformation, without going through ValueTree writing.
struct UnreadableCase
{
    const char* name;
    std::vector<uint8_t> bytes;

    friend void PrintTo (const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadableState : public testing::TestWithParam<UnreadableCase>
{
};

// A block that fails to read must neither reset nor partly overwrite the filled record.
TEST_P (UnreadableState, LeavesTheRecordAsItWas)
{
    HalyardProcessor p;
    fill (p);
    const auto& bytes = GetParam().bytes;
    p.setStateInformation (bytes.data(), (int) bytes.size());
    expectFilled (p.getSourceSnapshot());
}

// A type name, then counts that claim far more than the block holds.
INSTANTIATE_TEST_SUITE_P (Blocks, UnreadableState, testing::Values (UnreadableCase { "Empty", {} }, UnreadableCase { "LeadingZeroByte", { 0, 'H', 'a', 0, 0, 0 } }, UnreadableCase { "AllZeros", std::vector<uint8_t> (64, 0) }, UnreadableCase { "HugePropertyCount", { 'H', 0, 4, 0xff, 0xff, 0xff, 0x7f } }, UnreadableCase { "HugeChildCount", { 'H', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f, 'C', 0, 0, 0 } }, UnreadableCase { "HugeArrayCount", { 'H', 0, 1, 1, 'a', 0, 1, 5, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0 } }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST (UnreadableState, DeeplyNestedChildrenLeaveTheRecordAsItWas)
{
    std::vector<uint8_t> bytes;
    // 200,000 levels of five bytes each make a block of 1,000,000 bytes.
    for (int level = 0; level < 200000; ++level)
        bytes.insert (bytes.end(), { 'C', 0, 0, 1, 1 }); // type, no properties, one child

    HalyardProcessor p;
    fill (p);
    p.setStateInformation (bytes.data(), (int) bytes.size());
    expectFilled (p.getSourceSnapshot());
}

TEST (UnreadableState, NullOrNegativeSizedBlocksAreIgnored)
{
    HalyardProcessor p;
    fill (p);
    const auto good = saved (p);
    // A null pointer with a positive size, then valid data with a negative size.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (good.getData(), -1);
    expectFilled (p.getSourceSnapshot());
}

TEST (UnreadableState, TruncatedStateLeavesTheRecordAsItWas)
{
    HalyardProcessor source;
    source.setSourceAudio ("Cut short", 100.0, false, randomBytes (1000, 3));
    auto block = saved (source);
    // srcWav is written last and holds 1,000 bytes, so cutting 100 bytes off the end lands inside
    // the loop bytes.
    block.setSize (block.getSize() - 100);

    HalyardProcessor target;
    fill (target);
    restore (target, block);
    expectFilled (target.getSourceSnapshot());
}

namespace
{
// Reads hex two characters at a time. A trailing odd character is dropped, and a non-hex pair
// makes stoi throw.
std::vector<uint8_t> fromHex (const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back ((uint8_t) std::stoi (hex.substr (i, 2), nullptr, 16));
    return bytes;
}

// Concatenates byte pieces so hostile blocks can be assembled from parts.
std::vector<uint8_t> operator+ (std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Repeats a byte pattern to build long or deeply nested blocks.
std::vector<uint8_t> repeated (const std::vector<uint8_t>& bytes, int times)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < times; ++i)
        out.insert (out.end(), bytes.begin(), bytes.end());
    return out;
}

// A type, one property "p" holding a boolean whose size claims bytes that follow it.
const auto boolWithClaimedBytes = fromHex ("41000101700001ff02");
} // namespace

// Blocks that once drove the framework's reader out of step with the bytes it was given.
INSTANTIATE_TEST_SUITE_P (Hostile, UnreadableState, testing::Values (UnreadableCase { "BooleanHidesEndlessNesting", boolWithClaimedBytes + fromHex ("0101") + repeated (fromHex ("4200000101"), 60000) }, UnreadableCase { "BooleanHidesHugeChildCount", boolWithClaimedBytes + fromHex ("0400000050") + fromHex ("42000000") }, UnreadableCase { "BooleanHidesHugeArray", fromHex ("41000102700001ff02") + fromHex ("710001050704ffffff7f00") }, UnreadableCase { "BinarySizeBeyondTheBlock", fromHex ("41000101700004ffffff7f0800") }, UnreadableCase { "DemoFlagAsBrokenUtf8", fromHex ("48616c7961726400010173726344656d6f00010305ec0000") }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
