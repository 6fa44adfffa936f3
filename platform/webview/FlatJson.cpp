/*
 * Reads a page message with a small scanner that accepts one narrow shape of JSON and returns none
 * for anything else, so that the caller can fall back to the framework's full parser. Reader walks
 * a byte range with one cursor: object() recurses into nested objects and string() takes quoted
 * text as a single slice. Nothing is skipped between tokens, so any whitespace makes the result
 * none.
 */
#include "platform/webview/FlatJson.h"

#include <utility>

namespace webview::flatjson
{
namespace
{

/** Deeper than any page message; past it, the framework's parser decides. */
constexpr int maxDepth = 8;

class Reader
{
public:
    Reader (const char* start, const char* end) : at (start), end (end) {}

    std::optional<juce::var> object (int depth)
    {
        // Depth 0 is the outermost object, so objects down to depth 8 are read and one at depth 9
        // makes the whole parse none.
        if (depth > maxDepth || ! take ('{'))
            return std::nullopt;

        // The var on the next line owns this object by reference count, so any early return of
        // none frees it.
        auto* properties = new juce::DynamicObject();
        juce::var result (properties);

        if (take ('}'))
            return result;

        do
        {
            const auto name = string();

            if (! name || name->isEmpty() || ! take (':'))
                return std::nullopt;

            std::optional<juce::var> value;

            // Only a nested object or a string may be a value: a number, array, true, false or
            // null gives none, as does a space after the colon.
            if (at < end && *at == '{')
                value = object (depth + 1);
            else if (auto text = string())
                value = std::move (*text);

            if (! value)
                return std::nullopt;

            // A name that appears twice keeps its last value, since setProperty replaces the
            // earlier one.
            properties->setProperty (juce::Identifier (*name), std::move (*value));
        } while (take (','));

        if (! take ('}'))
            return std::nullopt;

        return result;
    }

    bool atEnd() const { return at == end; }

private:
    bool take (char c)
    {
        if (at == end || *at != c)
            return false;

        ++at;
        return true;
    }

    std::optional<juce::String> string()
    {
        if (! take ('"'))
            return std::nullopt;

        const auto* start = at;

        // Escapes and anything outside printable ASCII are the framework parser's to read.
        for (; at < end && *at != '"'; ++at)
        {
            const auto c = static_cast<unsigned char> (*at);

            if (c == '\\' || c < 0x20 || c > 0x7e)
                return std::nullopt;
        }

        if (at == end)
            return std::nullopt;

        // Every byte was checked to be printable ASCII, so the UTF-8 slice is read as is; at++
        // steps past the closing quote after it has marked the end.
        return juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (at++));
    }

    const char* at;
    const char* const end;
};

} // namespace

std::optional<juce::var> parse (const juce::String& text)
{
    const auto* start = text.toRawUTF8();
    Reader reader (start, start + text.getNumBytesAsUTF8());
    // Succeeds only when the object ends exactly at the end of the text: "{}x" gives none.
    auto result = reader.object (0);

    // The framework ignores what follows the object; leave any such text to it.
    return result && reader.atEnd() ? result : std::nullopt;
}

} // namespace webview::flatjson
