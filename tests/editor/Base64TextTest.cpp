/*
 * Checks that Base64Text::decode keeps every whole four-character group before the first bad or
 * incomplete one, and marks the result complete only when all the text decoded; an empty text
 * counts as complete.
 */
#include "editor/Base64Text.h"

#include <gtest/gtest.h>

TEST (Base64Text, KeepsTheGroupsBeforeABadOneAndSaysWhetherAllDecoded)
{
    struct Case
    {
        const char* text;
        const char* bytes;
        bool complete;
    };

    // "QUJDRE" ends in a partial group, so only the three bytes of its first group survive.
    for (const auto& c : { Case { "", "", true },
                           Case { "QUJDREVG", "ABCDEF", true },
                           Case { "QUJDRA==", "ABCD", true },
                           Case { "QUJD$$$$REVG", "ABC", false },
                           Case { "QUJDRE", "ABC", false },
                           Case { "!!!!", "", false } })
    {
        const auto decoded = Base64Text::decode (c.text);
        EXPECT_EQ (decoded.bytes.toString(), juce::String (c.bytes)) << c.text;
        EXPECT_EQ (decoded.complete, c.complete) << c.text;
    }
}
