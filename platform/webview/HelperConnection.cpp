/*
 * The editor's side of the helper's socket. Reading runs on the message thread through the Linux
 * event loop's descriptor callback: bytes feed a frames::Decoder, and each complete frame goes to
 * onFrame. send() only encodes the head and queues it under queueLock, and a writer thread drains
 * the queue in order with blocking sendmsg calls. open tracks the reading side and changes only on
 * the message thread; stopping and writable, guarded by the lock, track the writing side. The
 * destructor stops reading, wakes and joins the writer, and closes the socket last.
 */
#include "platform/webview/HelperConnection.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace webview
{

HelperConnection::HelperConnection (int s, FrameHandler frameHandler, std::function<void()> closedHandler)
    : socket (s), onFrame (std::move (frameHandler)), onClosed (std::move (closedHandler))
{
    // Started in the constructor body, after every member the loop reads has been built.
    writer = std::thread ([this]
                          { writeLoop(); });
    // The event loop gathers every ready descriptor's callback before it calls any: one called
    // before this one may have destroyed this connection.
    juce::LinuxEventLoop::registerFdCallback (socket, [self = juce::WeakReference<HelperConnection> (this)] (int)
                                              {
                                                  if (auto* connection = self.get())
                                                      connection->readAvailable(); });
}

HelperConnection::~HelperConnection()
{
    // Unregisters only when close() has not already done so; onClosed is not called on
    // destruction.
    if (std::exchange (open, false))
        juce::LinuxEventLoop::unregisterFdCallback (socket);

    {
        const std::lock_guard<std::mutex> lock (queueLock);
        stopping = true;
    }

    queueChanged.notify_one();

    // Ends a write the helper is no longer reading.
    ::shutdown (socket, SHUT_RDWR);
    // The descriptor is closed only after the writer has returned, so the writer never sends on a
    // closed descriptor.
    writer.join();
    ::close (socket);
}

bool HelperConnection::send (const frames::Frame& frame)
{
    const auto* bytes = reinterpret_cast<const std::byte*> (frame.b.data());
    // Copies b into a byte vector; the other overload takes its body without a copy.
    return send (frame.type, frame.id, frame.a, std::vector<std::byte> (bytes, bytes + frame.b.size()));
}

bool HelperConnection::send (std::uint8_t type, std::uint32_t id, const std::string& a, std::vector<std::byte> b)
{
    // Keeps the length a frame's head declares within what the decoder on the other end accepts.
    if (a.size() + b.size() > frames::maxLength - frames::headerSize)
        return false;

    {
        const std::lock_guard<std::mutex> lock (queueLock);

        // Nothing piles up for a helper that can no longer read.
        if (! writable)
            return false;

        // The head is encoded on the caller's thread; the body stays a separate buffer and is
        // never appended to the head.
        queue.push_back ({ frames::encodeHead (type, id, a, b.size()), std::move (b) });
    }

    queueChanged.notify_one();
    return true;
}

void HelperConnection::redirect (FrameHandler frameHandler, std::function<void()> closedHandler)
{
    // Handlers are swapped on the message thread, which is also where frames are handed on.
    onFrame = std::move (frameHandler);
    onClosed = std::move (closedHandler);
}

void HelperConnection::readAvailable()
{
    const juce::WeakReference<HelperConnection> self (this);
    char chunk[65536];
    bool ended = false;

    // Reads until the socket has nothing left: recv returning 0 means the helper closed its end,
    // EAGAIN means only that nothing more is waiting, and any other error counts as an end.
    for (;;)
    {
        const auto n = ::recv (socket, chunk, sizeof (chunk), MSG_DONTWAIT);

        if (n > 0)
        {
            decoder.feed (chunk, static_cast<std::size_t> (n));
            continue;
        }

        if (n < 0 && errno == EINTR)
            continue;

        ended = ! (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        break;
    }

    // Frames are handed on only after all waiting bytes are read; a partial frame stays in the
    // decoder for the next call.
    while (auto frame = decoder.next())
    {
        onFrame (std::move (*frame));

        // A handler may end this connection's owner.
        if (self == nullptr || ! open)
            return;
    }

    // Frames already read are delivered before the end is reported.
    if (ended || decoder.hasFailed())
        close();
}

void HelperConnection::close()
{
    // Makes close idempotent, so onClosed runs at most once.
    if (! std::exchange (open, false))
        return;

    juce::LinuxEventLoop::unregisterFdCallback (socket);

    if (onClosed)
        onClosed();
}

void HelperConnection::writeLoop()
{
    for (;;)
    {
        Outgoing next;

        {
            std::unique_lock<std::mutex> lock (queueLock);
            queueChanged.wait (lock, [this]
                               { return stopping || ! queue.empty(); });

            // Checked before the queue, so frames still queued when the connection is destroyed
            // are dropped.
            if (stopping)
                return;

            next = std::move (queue.front());
            queue.pop_front();
        }

        // After one failed write nothing more is sent: later send() calls return false and
        // whatever is queued is discarded.
        if (! writeFrame (next))
        {
            const std::lock_guard<std::mutex> lock (queueLock);
            writable = false;
            queue.clear();
            return;
        }
    }
}

bool HelperConnection::writeFrame (const Outgoing& frame)
{
    // Head and body in one call: a small frame reaches the helper whole, waking it once.
    iovec parts[2] { { const_cast<char*> (frame.head.data()), frame.head.size() },
                     { const_cast<std::byte*> (frame.body.data()), frame.body.size() } };
    msghdr message {};
    message.msg_iov = parts;
    message.msg_iovlen = 2;

    // Repeats until both parts are sent: with a 13-byte head and a 100-byte body, a send of 50
    // bytes empties the head, moves the body on by 37 and leaves 63 bytes.
    while (parts[0].iov_len + parts[1].iov_len > 0)
    {
        // MSG_NOSIGNAL makes a helper that has gone produce EPIPE here instead of SIGPIPE.
        const auto n = ::sendmsg (socket, &message, MSG_NOSIGNAL);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            return false;

        auto sent = static_cast<std::size_t> (n);

        for (auto& part : parts)
        {
            const auto taken = std::min (sent, part.iov_len);
            part.iov_base = static_cast<char*> (part.iov_base) + taken;
            part.iov_len -= taken;
            sent -= taken;
        }
    }

    return true;
}

} // namespace webview
