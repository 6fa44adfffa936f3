/*
 * Carries frames over a nonblocking socket from the GLib main loop. A read watch drains the socket
 * into the decoder and hands each whole frame to onFrame. send queues encoded bytes, writes what
 * the socket takes, and leaves the rest to a write watch. Failures end in close, which reports
 * once.
 */
#include "platform/webview/helper/Link.h"

#include <glib-unix.h>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace webview::helper
{

Link::Link (int socketFd, FrameHandler frameHandler, std::function<void()> closedHandler)
    : fd (socketFd), onFrame (std::move (frameHandler)), onClosed (std::move (closedHandler))
{
    readSource = g_unix_fd_add (fd, static_cast<GIOCondition> (G_IO_IN | G_IO_HUP | G_IO_ERR), readableCallback, this);
}

// Both watches are removed first, so no callback runs on a destroyed link.
Link::~Link()
{
    if (readSource != 0)
        g_source_remove (readSource);

    if (writeSource != 0)
        g_source_remove (writeSource);

    ::close (fd);
}

// Once closed, frames are dropped. While a write watch exists, new bytes only queue behind older
// ones, which keeps frames in order.
void Link::send (const frames::Frame& frame)
{
    if (closed)
        return;

    pending += frames::encode (frame);

    if (writeSource != 0)
        return;

    if (! flush())
        close();
    else if (pendingPos < pending.size())
        writeSource = g_unix_fd_add (fd, G_IO_OUT, writableCallback, this);
}

gboolean Link::readableCallback (gint, GIOCondition, gpointer self)
{
    auto& link = *static_cast<Link*> (self);

    if (link.readAvailable())
        return G_SOURCE_CONTINUE;

    link.readSource = 0;
    link.close();
    return G_SOURCE_REMOVE;
}

gboolean Link::writableCallback (gint, GIOCondition, gpointer self)
{
    auto& link = *static_cast<Link*> (self);

    if (link.flush() && link.pendingPos < link.pending.size())
        return G_SOURCE_CONTINUE;

    link.writeSource = 0;

    if (link.pendingPos < link.pending.size())
        link.close();

    return G_SOURCE_REMOVE;
}

bool Link::readAvailable()
{
    char chunk[65536];

    for (;;)
    {
        const auto n = ::recv (fd, chunk, sizeof (chunk), MSG_DONTWAIT);

        if (n > 0)
        {
            decoder.feed (chunk, static_cast<std::size_t> (n));
            continue;
        }

        if (n < 0 && errno == EINTR)
            continue;

        // Zero bytes (end of stream) or an error still delivers the frames already read, then
        // returns false so the link closes.
        const auto open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);

        while (auto frame = decoder.next())
        {
            if (closed)
                return false;

            onFrame (std::move (*frame));
        }

        return open && ! decoder.hasFailed() && ! closed;
    }
}

bool Link::flush()
{
    while (pendingPos < pending.size())
    {
        const auto n = ::send (fd, pending.data() + pendingPos, pending.size() - pendingPos, MSG_DONTWAIT | MSG_NOSIGNAL);

        if (n > 0)
        {
            pendingPos += static_cast<std::size_t> (n);
            continue;
        }

        if (n < 0 && errno == EINTR)
            continue;

        // False on an error or a zero-byte send.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

    pending.clear();
    pendingPos = 0;
    return true;
}

// Only the first call reports; the descriptor stays open until destruction.
void Link::close()
{
    if (std::exchange (closed, true))
        return;

    if (onClosed)
        onClosed();
}

} // namespace webview::helper
