/*
 * Tests MessageParts, which takes the strings the page posts and forwards only complete messages.
 * A post that starts with a part marker is added to a pending sequence. Any other post is
 * forwarded at once as a whole message. The helper forwarded feeds posts in order and keeps what
 * take returns, so each case compares the forwarded list. The cases cover joining, stray and
 * replaced parts, the size cap and dropping a pending sequence.
 */
#include "platform/webview/helper/MessageParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using webview::helper::MessageParts;
namespace part = webview::helper::messagePart;

namespace
{

// One post: the marker character followed by the text, which may be empty.
std::string post (char marker, const std::string& text) { return marker + text; }

/** What the helper forwards for the posts, in order. */
std::vector<std::string> forwarded (MessageParts& parts, const std::vector<std::string>& posts)
{
    std::vector<std::string> out;

    for (const auto& p : posts)
        if (auto whole = parts.take (p))
            out.push_back (std::move (*whole));

    return out;
}

} // namespace

TEST (MessageParts, JoinsPartsInOrderAndPassesWholeMessagesAsTheyAre)
{
    MessageParts parts;
    const std::string json = R"({"eventId":"hyToNative","payload":{"type":"exportState","filename":"a.wav","base64":"QUJD"}})";
    // The three parts split json at 20 and 50 and rebuild it whole. The unmarked message between
    // them passes at once without disturbing the pending join. The empty more-part adds nothing.
    const std::vector<std::string> posts { post (part::first, json.substr (0, 20)),
                                           R"({"eventId":"hyToNative","payload":{"type":"ready"}})",
                                           post (part::more, json.substr (20, 30)),
                                           post (part::more, ""),
                                           post (part::last, json.substr (50)) };

    EXPECT_EQ (forwarded (parts, posts), (std::vector<std::string> { R"({"eventId":"hyToNative","payload":{"type":"ready"}})", json }));
    EXPECT_FALSE (parts.isJoining());

    // A message of one part, its text empty after the marker.
    EXPECT_EQ (forwarded (parts, { post (part::first, "{}"), post (part::last, "") }), std::vector<std::string> { "{}" });
}

TEST (MessageParts, DropsWhatItCannotTrust)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> posts;
        std::vector<std::string> expected;
    };

    const std::vector<Case> cases {
        { "a continuation with no first part", { post (part::more, "x"), post (part::last, "y") }, {} },
        { "a new first part drops the pending one", { post (part::first, "{\"old\":"), post (part::first, "{\"new\":"), post (part::last, "1}") }, { "{\"new\":1}" } },
        { "parts after a completed message are strays", { post (part::first, "{"), post (part::last, "}"), post (part::more, "x"), post (part::last, "}") }, { "{}" } },
        { "exactly the cap is kept", { post (part::first, std::string (8, 'a')), post (part::last, std::string (8, 'b')) }, { std::string (8, 'a') + std::string (8, 'b') } },
        { "one past the cap drops the sequence", { post (part::first, std::string (8, 'a')), post (part::more, std::string (8, 'b')), post (part::last, "c") }, {} },
        { "a first part over the cap opens nothing", { post (part::first, std::string (17, 'a')), post (part::last, "}") }, {} },
        { "after a dropped sequence the next one joins", { post (part::first, std::string (17, 'a')), post (part::first, "{"), post (part::last, "}") }, { "{}" } },
    };

    for (const auto& c : cases)
    {
        // Cap of 16 characters. 8 + 8 is exactly 16 and is kept, while 8 + 8 + 1 = 17 drops the
        // whole sequence. A first part of 17 opens nothing, so the following last part is a stray.
        MessageParts parts (16);
        EXPECT_EQ (forwarded (parts, c.posts), c.expected) << c.what;
    }
}

TEST (MessageParts, ASequenceCutByTheOwnerIsForgotten)
{
    // What the view does when it goes to another page: the new page's parts start afresh.
    MessageParts parts;
    // A first part alone forwards nothing and leaves a sequence pending.
    EXPECT_FALSE (parts.take (post (part::first, "{\"old\":")).has_value());
    EXPECT_TRUE (parts.isJoining());
    parts.drop();
    EXPECT_FALSE (parts.isJoining());

    // After drop, the more and last parts have no first part and are strays. Only the new sequence
    // that follows is joined.
    EXPECT_EQ (forwarded (parts, { post (part::more, "1"), post (part::last, "}"), post (part::first, "{\"new\":"), post (part::last, "2}") }),
               std::vector<std::string> { "{\"new\":2}" });
}
