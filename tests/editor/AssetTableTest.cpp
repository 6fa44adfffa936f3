/*
 * Checks the embedded resource table: its fourteen identifiers and original file names in order,
 * lookup by identifier, the signed-byte name hash that the lookup compares, that unknown or null
 * names find nothing and set the size to zero, and that the page refers to its script and style
 * sheet by file name.
 */
#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// Each pair holds a resource identifier and its original file name, in the order the generated
// lists are expected to keep.
const std::pair<const char*, const char*> table[] {
    { "peloran1331RwJhk6_wav", "peloran-133-1RwJhk6-.wav" },
    { "dunmarrow79P5g0OYZq_wav", "dunmarrow-79-P5g0OYZq.wav" },
    { "trimmond94d_BRKhki_wav", "trimmond-94-d_BRKhki.wav" },
    { "harlune95Bp9n14YS_wav", "harlune-95-Bp9n14YS.wav" },
    { "logocroppedDhtTSBP_png", "logo-cropped-DhtTS-BP.png" },
    { "quenhollow1644IayxFmF_wav", "quenhollow-164-4IayxFmF.wav" },
    { "pluginquorlinCSMDh9yX_css", "plugin-quorlin-CSMDh9yX.css" },
    { "pluginquorlinCcCUJxA__js", "plugin-quorlin-CcCUJxA_.js" },
    { "velkarn105Cv_9GDUV_wav", "velkarn-105-Cv_9GDUV.wav" },
    { "brasque80DxQk6fb_wav", "brasque-80-DxQk6f-b.wav" },
    { "ombrisk85CmQlkw8_wav", "ombrisk-85-CmQlkw8-.wav" },
    { "oskelby97MrfpuM08_wav", "oskelby-97-MrfpuM08.wav" },
    { "selveth71DwNuI7ND_wav", "selveth-71-DwNuI7ND.wav" },
    { "plugin_html", "plugin.html" },
};

// For each character, multiplies the running value by 31 and adds the character as a signed byte,
// wrapping modulo 2^32. A byte above 0x7f therefore adds a negative amount, not its unsigned
// value.
std::uint32_t nameHash (const char* name)
{
    std::uint32_t h = 0;
    for (; *name != 0; ++name)
        h = h * 31u + (std::uint32_t) (std::int32_t) (signed char) *name;
    return h;
}

TEST (AssetTable, HoldsTheFourteenEntriesInOrder)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, 14);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[i], table[i].first) << "entry " << i + 1;
        EXPECT_STREQ (BinaryData::originalFilenames[i], table[i].second) << "entry " << i + 1;
        // The original file name is looked up through the identifier; the reverse lookup is tested
        // below.
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (table[i].first), table[i].second);

        int size = -1;
        const auto* data = BinaryData::getNamedResource (table[i].first, size);
        EXPECT_NE (data, nullptr);
        EXPECT_GT (size, 0) << table[i].first;
    }
}

TEST (AssetTable, ResourceNamesAreHashedAsSignedBytes)
{
    EXPECT_EQ (nameHash ("plugin_html"), 897112375u);

    // "iU" adds up like "ht" (105 * 31 + 85 == 104 * 31 + 116), and the lookup compares hashes only.
    int size = 0;
    const auto* page = BinaryData::getNamedResource ("plugin_html", size);
    int collidingSize = 0;
    // The colliding name must give back the same data pointer and the same size as the real one.
    EXPECT_EQ (BinaryData::getNamedResource ("plugin_iUml", collidingSize), page);
    EXPECT_EQ (collidingSize, size);
}

TEST (AssetTable, UnknownNamesFindNothing)
{
    // Neither an original file name nor an identifier in different case finds anything.
    for (const auto* name : { "plugin.html", "PLUGIN_HTML", "", "missing", "logo-cropped-DhtTS-BP.png" })
    {
        // The size starts out non-zero so the test can show that a failed lookup writes 0 into it.
        int size = 7;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr) << name;
    }

    int size = 7;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (AssetTable, PageNamesItsScriptAndStyleSheet)
{
    int size = 0;
    const auto* page = BinaryData::getNamedResource ("plugin_html", size);
    // The text is built from the size the lookup reported, not from a terminator.
    const std::string html (page, (size_t) size);

    // The page names its assets by relative ./assets/ paths that use the resources' original file
    // names.
    EXPECT_NE (html.find ("./assets/plugin-quorlin-CcCUJxA_.js"), std::string::npos);
    EXPECT_NE (html.find ("./assets/plugin-quorlin-CSMDh9yX.css"), std::string::npos);
}
} // namespace
