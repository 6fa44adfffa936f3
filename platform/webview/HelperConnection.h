#pragma once

#include "platform/webview/Frames.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace webview
{

/** The editor's end of the helper's socket. Frames are read and handed on on the
    message thread; writing happens on a thread of its own, so that a large answer
    never stalls the message thread and never deadlocks against the helper writing
    a large message at the same moment. */
class HelperConnection
{
public:
    using FrameHandler = std::function<void (frames::Frame)>;

    /** Takes ownership of the socket. */
    HelperConnection (int socket, FrameHandler onFrame, std::function<void()> onClosed);
    ~HelperConnection();

    HelperConnection (const HelperConnection&) = delete;
    HelperConnection& operator= (const HelperConnection&) = delete;

    /** Queues a frame; false when it is too long to be sent or the helper is gone. Any thread. */
    bool send (const frames::Frame&);

    /** Queues a frame whose b part is moved in rather than copied. */
    bool send (std::uint8_t type, std::uint32_t id, const std::string& a, std::vector<std::byte> b);

    bool isOpen() const noexcept { return open; }

    /** Frames from now on, and the helper's end, go to these: a view taking over a helper
        that was answered while it waited. Message thread. */
    void redirect (FrameHandler onFrame, std::function<void()> onClosed);

private:
    struct Outgoing
    {
        std::string head;
        std::vector<std::byte> body;
    };

    void readAvailable();
    void close();
    void writeLoop();
    bool writeFrame (const Outgoing&);

    const int socket;
    FrameHandler onFrame;
    std::function<void()> onClosed;
    frames::Decoder decoder;
    bool open = true;

    std::mutex queueLock;
    std::condition_variable queueChanged;
    std::deque<Outgoing> queue;
    bool stopping = false;
    bool writable = true;
    std::thread writer;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HelperConnection)
};

} // namespace webview
