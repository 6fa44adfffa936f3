#pragma once

// The one frame format the editor and the web view helper use on their socket,
// both ways: u32 length | u8 type | u32 id | u32 aLen | a | b, little-endian,
// where length counts every byte after itself. Plain C++ so that the helper,
// which does not link the framework, shares it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace webview::frames
{

enum Type : std::uint8_t
{
    // helper to editor
    hello = 1, // id: the X window id of the plug to embed
    resourceRequest = 2, // id: request id; a: address below the provider root, from its first "/"
    pageMessage = 3, // a: the bridge's JSON envelope {"eventId", "payload"}
    pagePainted = 4, // the page in the view has painted its first content
    pageReplaced = 5, // the view's document was replaced or its process ended: events sent before may be lost
    pageStopped = 6, // the page kept failing, and so did the helper's own page saying so: the view shows nothing

    // editor to helper
    resourceAnswer = 16, // id: request id; a: MIME type; b: body
    resourceFailure = 17, // id: request id
    event = 18, // a: event id; b: payload as JSON text
    navigate = 19, // a: address
    quit = 20
};

struct Frame
{
    std::uint8_t type = 0;
    std::uint32_t id = 0;
    std::string a, b;
};

constexpr std::size_t headerSize = 13;

// Anything longer is a broken stream, not a message: the largest real frames
// (a capture or a loop file) stay far below it.
constexpr std::uint32_t maxLength = 1u << 30;

std::string encode (const Frame&);

/** Everything of a frame before its b part, for senders that keep b apart. */
std::string encodeHead (std::uint8_t type, std::uint32_t id, const std::string& a, std::size_t bSize);

/** Cuts a byte stream into frames; a malformed length stops it for good. */
class Decoder
{
public:
    void feed (const char* data, std::size_t size);

    /** The next complete frame, if one has arrived. */
    std::optional<Frame> next();

    bool hasFailed() const noexcept { return failed; }

private:
    /** A frame's last part from this size up may take the buffer it arrived in rather than a copy of it. */
    static constexpr std::size_t largePart = 1u << 20;

    std::string buffer;
    std::size_t readPos = 0;
    bool failed = false;
};

} // namespace webview::frames
