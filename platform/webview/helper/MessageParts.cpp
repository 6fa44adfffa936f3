/*
 * Joins a bridge message posted in parts, going by each post's first character: a first-part
 * marker opens a sequence, a more marker adds to it, and a last marker closes it and yields the
 * whole text. Any other first character makes an ordinary post, returned whole at once.
 */
#include "platform/webview/helper/MessageParts.h"

namespace webview::helper
{

MessageParts::MessageParts (std::size_t capBytes) : cap (capBytes) {}

void MessageParts::drop()
{
    std::string().swap (pending);
    joining = false;
}

bool MessageParts::append (std::string_view part)
{
    // Checked as room left rather than as a sum. With cap 10 and 8 bytes pending, a 3-byte part
    // finds only 2 free, so the sequence is dropped.
    if (part.size() > cap - pending.size())
    {
        drop();
        return false;
    }

    pending.append (part);
    return true;
}

std::optional<std::string> MessageParts::take (std::string_view post)
{
    if (post.empty())
        return std::string();

    // For an ordinary post the first character is its own text, so the default case returns post
    // whole, not part.
    const auto part = post.substr (1);

    switch (post.front())
    {
        case messagePart::first:
            drop();
            joining = append (part);
            return std::nullopt;

        case messagePart::more:
            if (joining)
                append (part);

            return std::nullopt;

        case messagePart::last:
        {
            if (! joining || ! append (part))
                return std::nullopt;

            // Moving out and then dropping leaves an empty string and joining false, ready for the
            // next sequence.
            auto whole = std::move (pending);
            drop();
            return whole;
        }

        default:
            return std::string (post);
    }
}

} // namespace webview::helper
