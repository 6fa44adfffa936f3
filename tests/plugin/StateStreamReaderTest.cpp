/*
 * Tests readStateTree, which rebuilds a juce::ValueTree from the bytes ValueTree::writeToStream
 * produces, and the isWellFormedUtf8 check it relies on. Helpers write trees into byte vectors,
 * and those bytes are then cut, extended or replaced by hand-written hex. Results are checked
 * against the framework's own readFromData with hasSameRoot, which compares the root only. Other
 * tests cover trailing bytes, a nesting limit of 64 levels, every truncation, and parameterised
 * suites of damaged value and tree encodings, each of which must give an invalid tree.
 */
#include "plugin/StateStreamReader.h"
#include "tests/support/SameValue.h"

#include <gtest/gtest.h>

#include <cstring>

using quorlin::test::hasSameRoot;

namespace
{
// Copies the stream's bytes into a vector so tests can cut it at any size or append to it.
std::vector<uint8_t> streamOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    const auto* data = static_cast<const uint8_t*> (out.getData());
    return { data, data + out.getDataSize() };
}

juce::ValueTree read (const std::vector<uint8_t>& bytes)
{
    return readStateTree (bytes.data(), bytes.size());
}

// Root properties cover every var kind the writer handles, including a negative zero and a NaN
// that only a bit-for-bit comparison tells apart, multi-byte and surrogate text, an empty string,
// and binary data with a zero byte inside.
juce::ValueTree withEveryKindOfValue()
{
    // The literal is split because hex escapes are greedy: written as one piece, the 'a' and 'b'
    // would be read into the preceding escape.
    juce::MemoryBlock bytes ("\0\xff"
                             "ab",
                             4);
    juce::ValueTree tree ("Halyard");
    tree.setProperty ("int", -123456789, nullptr)
        .setProperty ("int64", -((juce::int64) 1 << 40), nullptr)
        .setProperty ("yes", true, nullptr)
        .setProperty ("no", false, nullptr)
        .setProperty ("double", -0.0, nullptr)
        .setProperty ("nan", std::numeric_limits<double>::quiet_NaN(), nullptr)
        .setProperty ("text", juce::String::fromUTF8 ("Loop \xe2\x80\x94 take \xf0\x9f\xa5\x81"), nullptr)
        .setProperty ("surrogate", juce::String::charToString ((juce::juce_wchar) 0xd800), nullptr)
        .setProperty ("empty", juce::String(), nullptr)
        .setProperty ("bytes", bytes, nullptr)
        .setProperty ("noBytes", juce::MemoryBlock(), nullptr)
        .setProperty ("void", juce::var(), nullptr)
        .setProperty ("undefined", juce::var::undefined(), nullptr)
        .setProperty ("list", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.5, juce::Array<juce::var>() }, juce::var() }, nullptr)
        .setProperty (juce::String::fromUTF8 ("n\xc3\xa4me"), 1, nullptr);

    // The child holds a list with binary data and has a grandchild, so the reader must get through
    // a nested subtree before the stream ends.
    juce::ValueTree child ("Child");
    child.setProperty ("list", juce::Array<juce::var> { "x", bytes }, nullptr);
    child.appendChild (juce::ValueTree ("Grandchild").setProperty ("z", 0, nullptr), nullptr);
    tree.appendChild (child, nullptr);
    return tree;
}

// Builds a chain of levels trees below the root. For example, nested (2) gives T > T > T.
juce::ValueTree nested (int levels)
{
    juce::ValueTree root ("T");
    // ValueTree is a shared handle, so appending through parent changes the tree that root refers
    // to.
    auto parent = root;
    for (int i = 0; i < levels; ++i)
    {
        juce::ValueTree child ("T");
        parent.appendChild (child, nullptr);
        parent = child;
    }
    return root;
}

// Wraps 1 in levels arrays. For example, nestedArray (2) gives [[1]].
juce::var nestedArray (int levels)
{
    juce::var v = 1;
    for (int i = 0; i < levels; ++i)
        v = juce::Array<juce::var> { v };
    return v;
}

// Reads two hex digits at a time and drops an odd last digit. For example, "0a1" gives one byte,
// 10.
std::vector<uint8_t> fromHex (const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back ((uint8_t) std::stoi (hex.substr (i, 2), nullptr, 16));
    return bytes;
}
} // namespace

TEST (StateStreamReader, ReadsWhatTheWriterWroteAsTheFrameworkDoesWithoutChildren)
{
    const auto tree = withEveryKindOfValue();
    const auto bytes = streamOf (tree);

    const auto theirs = juce::ValueTree::readFromData (bytes.data(), bytes.size());
    const auto ours = read (bytes);

    ASSERT_TRUE (ours.isValid());
    // The written tree has a child, but the reader's result carries none, so only the root is
    // compared.
    EXPECT_EQ (ours.getNumChildren(), 0);
    // Guards against both sides being equally empty, which would make the comparison below pass
    // vacuously.
    EXPECT_GT (theirs.getNumProperties(), 10);
    EXPECT_TRUE (hasSameRoot (ours, theirs)) << ours.toXmlString() << theirs.toXmlString();
}

TEST (StateStreamReader, IgnoresBytesAfterTheTree)
{
    auto bytes = streamOf (juce::ValueTree ("Halyard").setProperty ("a", 1, nullptr));
    // The reader stops at the end of the root's encoding and never looks at these bytes.
    bytes.insert (bytes.end(), { 0, 0, 0, 0, 0xff, 'x' });
    const auto tree = read (bytes);
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ ((int) tree["a"], 1);
}

TEST (StateStreamReader, ReadsNestingUpToItsLimit)
{
    // 64 levels of children below the root are accepted and 65 are rejected. The same limit holds
    // for arrays nested inside a property value.
    EXPECT_TRUE (read (streamOf (nested (64))).isValid());
    EXPECT_FALSE (read (streamOf (nested (65))).isValid());

    EXPECT_TRUE (read (streamOf (juce::ValueTree ("T").setProperty ("a", nestedArray (64), nullptr))).isValid());
    EXPECT_FALSE (read (streamOf (juce::ValueTree ("T").setProperty ("a", nestedArray (65), nullptr))).isValid());
}

TEST (StateStreamReader, RejectsEveryCutOfAWrittenTree)
{
    const auto bytes = streamOf (withEveryKindOfValue());

    // Every proper prefix fails, including size 0, so no cut point can yield a partial tree.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE (readStateTree (bytes.data(), size).isValid()) << size;

    // A null pointer with a non-zero size must fail rather than be read.
    EXPECT_FALSE (readStateTree (nullptr, 10).isValid());
}

// name becomes the test's name through the lambda given to each INSTANTIATE_TEST_SUITE_P, and hex
// goes through fromHex.
struct DamagedStream
{
    const char* name;
    std::string hex;
};

class DamagedStateStream : public testing::TestWithParam<DamagedStream>
{
};

TEST_P (DamagedStateStream, GivesAnInvalidTree)
{
    EXPECT_FALSE (read (fromHex (GetParam().hex)).isValid());
}

// Type "A", one property "p" holding the value, no children: with a void value it reads.
namespace
{
// Wraps the value's bytes in the fixed frame described above, so each damaged case differs from a
// readable tree only in the value.
std::string treeWithValue (const std::string& valueHex) { return "410001017000" + valueHex + "00"; }
} // namespace

TEST (StateStreamReader, ReadsTheFrameTheDamagedValuesSitIn)
{
    // Proves the frame itself reads, so a failure in the Values suite comes from the damaged value
    // and not from its surroundings.
    const auto tree = read (fromHex (treeWithValue ("00")));
    ASSERT_TRUE (tree.isValid());
    EXPECT_TRUE (tree.hasProperty ("p"));
}

// Damaged value encodings: wrong payload sizes for fixed-size kinds, bad size fields, bad strings
// and inconsistent arrays.
INSTANTIATE_TEST_SUITE_P (Values, DamagedStateStream, testing::Values (DamagedStream { "IntTooShort", treeWithValue ("0401aabbcc") }, DamagedStream { "IntTooLong", treeWithValue ("0601aabbccddee") }, DamagedStream { "DoubleTooShort", treeWithValue ("080400000000000000") }, DamagedStream { "TrueWithPayload", treeWithValue ("020201") }, DamagedStream { "FalseWithPayload", treeWithValue ("020301") }, DamagedStream { "UndefinedWithPayload", treeWithValue ("020901") }, DamagedStream { "UnknownMarker", treeWithValue ("010a") }, DamagedStream { "NegativeSize", treeWithValue ("8101") }, DamagedStream { "StringWithoutZeroByte", treeWithValue ("03056162") }, DamagedStream { "StringWithZeroInside", treeWithValue ("0405610000") }, DamagedStream { "StringCutUtf8", treeWithValue ("0305ec00") }, DamagedStream { "StringOverlongUtf8", treeWithValue ("0405c08000") }, DamagedStream { "StringBeyondUnicode", treeWithValue ("0605f490808000") }, DamagedStream { "StringStrayContinuation", treeWithValue ("03058000") }, DamagedStream { "BinaryBeyondTheBlock", treeWithValue ("05086162") }, DamagedStream { "ArrayItemsShortOfItsSize", treeWithValue ("04070100ff") }, DamagedStream { "ArrayItemsBeyondItsSize", treeWithValue ("020701") }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

// Damaged tree encodings: bad counts, names, types and property names, given as whole streams.
INSTANTIATE_TEST_SUITE_P (Trees, DamagedStateStream, testing::Values (DamagedStream { "NegativePropertyCount", "41008101" }, DamagedStream { "NegativeChildCount", "4100008101" }, DamagedStream { "MostNegativeCount", "41008400000080" }, DamagedStream { "CountBeyondAnInt", "41000400000080" }, DamagedStream { "CountOfFiveBytes", "4100050100000000" }, DamagedStream { "PropertyCountBeyondTheBlock", "4100010270000000" }, DamagedStream { "EmptyPropertyName", "41000101000000" }, DamagedStream { "EmptyChildType", "410000010100000000" }, DamagedStream { "NameWithoutZeroByte", "41" }, DamagedStream { "TypeNotUtf8", "ff000000" }, DamagedStream { "PropertyNameNotUtf8", "41000101c0000000" }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST (StateStreamReader, Utf8CheckFollowsTheEncodingRules)
{
    const std::pair<const char*, bool> cases[] {
        { "", true },
        { "plain", true },
        { "\xc3\xa4", true },
        { "\xe2\x80\x94", true },
        { "\xf0\x9f\xa5\x81", true },
        { "\xed\xa0\x80", true }, // an encoded surrogate, as the framework writes one
        { "\xf4\x8f\xbf\xbf", true },
        { "\xc3", false },
        { "\xe2\x80", false },
        { "\x80", false },
        { "\xc0\x80", false },
        { "\xe0\x80\x80", false },
        { "\xf0\x80\x80\x80", false },
        { "\xf4\x90\x80\x80", false },
        { "\xf8\x88\x80\x80\x80", false },
        { "\xff", false },
        { "\xc3\x28", false },
    };

    // On failure, the case is printed as hex, since many of the inputs are not printable.
    for (const auto& [text, valid] : cases)
        EXPECT_EQ (isWellFormedUtf8 (text, std::strlen (text)), valid) << juce::String::toHexString (text, (int) std::strlen (text));

    // The length covers the zero byte, so it is checked and rejected rather than ending the text.
    EXPECT_FALSE (isWellFormedUtf8 ("a\0b", 3));
}
