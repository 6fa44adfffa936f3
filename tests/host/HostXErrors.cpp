/*
 * Lets a check learn whether a host's X error handler still receives errors: the handler notes the
 * error that names the probe window and hands every other error on to the handler before it.
 * installHostXErrorHandler must run before hostHandlerSeesAnError.
 */
#include "tests/host/HostXErrors.h"

#include <X11/Xlib.h>

#include <atomic>

namespace quorlin::test
{

namespace
{
XErrorHandler handlerBefore = nullptr;
std::atomic<unsigned long> probe { 0 };
std::atomic<bool> probeSeen { false };

int handleError (Display* display, XErrorEvent* error)
{
    if (error->resourceid != probe.load())
        return handlerBefore (display, error);

    probeSeen = true;
    return 0;
}
} // namespace

void installHostXErrorHandler()
{
    handlerBefore = XSetErrorHandler (handleError);
}

bool hostHandlerSeesAnError()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    const auto gone = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow (display, gone);
    probeSeen = false;
    probe = gone;

    XWindowAttributes attributes;
    // This call waits for the server's reply, so the error for the destroyed window has been
    // handled before it returns.
    XGetWindowAttributes (display, gone, &attributes);
    XCloseDisplay (display);
    return probeSeen;
}

} // namespace quorlin::test
