#pragma once

// Plain C++: the helper's joining of a bridge message the page posts in parts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace webview::helper
{

/** The first character of a bridge post after the token, when the post is a part of a
    message rather than a whole one (whose JSON text starts with '{'). */
namespace messagePart
{
inline constexpr char first = '<';
inline constexpr char more = '+';
inline constexpr char last = '>';
} // namespace messagePart

/** Joins the parts of one message at a time. The page is not trusted: a sequence that
    grows past the cap, a part with no sequence open, or a new first part drops what was
    pending, and the owner drops it too when the page goes away. */
class MessageParts
{
public:
    /** The largest export the page makes is a 24 s phrase (two bars at 20 BPM) in 32-bit
        float stereo: 24.6 M base64 characters at 96 kHz, twice that for a 192 kHz file worked
        at its own rate. */
    static constexpr std::size_t defaultCap = std::size_t { 64 } << 20;

    explicit MessageParts (std::size_t capBytes = defaultCap);

    /** A post's text after the token. Gives the whole message when there is one: an ordinary
        post at once, a message in parts at its last part. */
    std::optional<std::string> take (std::string_view post);

    /** Forgets the message being joined and gives its memory back. */
    void drop();

    bool isJoining() const { return joining; }

private:
    bool append (std::string_view part);

    const std::size_t cap;
    std::string pending;
    bool joining = false;
};

} // namespace webview::helper
