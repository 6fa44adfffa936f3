#pragma once

#include "platform/webview/Frames.h"

#include <glib.h>

#include <functional>
#include <string>

namespace webview::helper
{

/** The helper's end of the socket, driven by the GLib main loop. Writes never
    block: what the editor has not read yet waits here, so a large answer in one
    direction can never deadlock against a large message in the other. */
class Link
{
public:
    using FrameHandler = std::function<void (frames::Frame)>;

    Link (int fd, FrameHandler onFrame, std::function<void()> onClosed);
    ~Link();

    Link (const Link&) = delete;
    Link& operator= (const Link&) = delete;

    void send (const frames::Frame&);

private:
    static gboolean readableCallback (gint, GIOCondition, gpointer);
    static gboolean writableCallback (gint, GIOCondition, gpointer);

    bool readAvailable();
    bool flush();
    void close();

    int fd;
    FrameHandler onFrame;
    std::function<void()> onClosed;
    frames::Decoder decoder;
    std::string pending;
    std::size_t pendingPos = 0;
    guint readSource = 0, writeSource = 0;
    bool closed = false;
};

} // namespace webview::helper
