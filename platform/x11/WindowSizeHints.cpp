/*
 * Holds a smallest and a largest size in the window's WM_NORMAL_HINTS through a second X
 * connection that is told of every change to the window's properties. setLimits stores the limits
 * and applies them at once. From then on, each change to the hints property makes apply read the
 * hints back and rewrite them only when the limits are gone. Flags and fields other than the two
 * sizes are written back as they were read.
 */
#include "platform/x11/WindowSizeHints.h"

#include <juce_events/juce_events.h>

// After the framework's headers: Xlib's macros clash with its names.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

// A connection of its own, which hears of every change of the hints property, by whoever.
struct WindowSizeHints::Connection
{
    explicit Connection (::Display* d, ::Window w) : display (d), window (w)
    {
        // Selecting PropertyChangeMask on this connection sends it PropertyNotify for the window
        // whichever client changed the property.
        XSelectInput (display, window, PropertyChangeMask);
        XFlush (display);
        // The framework's event loop watches this connection's socket and calls readEvents
        // whenever the socket has data.
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int)
                                                  { readEvents(); });
    }

    ~Connection()
    {
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
        XCloseDisplay (display);
    }

    void readEvents()
    {
        bool hintsChanged = false;

        // Every queued event is drained before anything is written, so a burst of changes leads to
        // at most one rewrite.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            hintsChanged = hintsChanged || (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NORMAL_HINTS);
        }

        if (hintsChanged)
            apply();
    }

    void apply()
    {
        // limits start zeroed, so a minimum width of zero or less means no limits have been set
        // yet and nothing is written.
        if (limits[0] <= 0)
            return;

        auto* hints = XAllocSizeHints();

        if (hints == nullptr)
            return;

        long supplied = 0;

        // A window with no hints yet starts from empty flags, so only the two sizes are written.
        if (XGetWMNormalHints (display, window, hints, &supplied) == 0)
            hints->flags = 0;

        const auto holdsLimits = (hints->flags & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize)
                                 && hints->min_width == limits[0] && hints->min_height == limits[1]
                                 && hints->max_width == limits[2] && hints->max_height == limits[3];

        // Writing only what differs ends the round: the change this makes is heard here too.
        if (! holdsLimits)
        {
            hints->flags |= PMinSize | PMaxSize;
            hints->min_width = limits[0];
            hints->min_height = limits[1];
            hints->max_width = limits[2];
            hints->max_height = limits[3];
            XSetWMNormalHints (display, window, hints);
            XFlush (display);
        }

        XFree (hints);
    }

    ::Display* display;
    ::Window window;
    int limits[4] {};
};

WindowSizeHints::WindowSizeHints (unsigned long window)
{
    if (auto* display = XOpenDisplay (nullptr))
        connection = std::make_unique<Connection> (display, static_cast<::Window> (window));
}

WindowSizeHints::~WindowSizeHints() = default;

void WindowSizeHints::setLimits (int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    if (connection == nullptr)
        return;

    const int limits[] { minWidth, minHeight, maxWidth, maxHeight };
    std::copy (std::begin (limits), std::end (limits), connection->limits);
    connection->apply();
}
