// Kept apart from the framework's headers: Xlib's macros clash with its names.
#include "platform/x11/DragSelection.h"

#include <X11/Xlib.h>

void releaseDragSelection (unsigned long window)
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        const auto selection = XInternAtom (display, "XdndSelection", False);

        // Another program's drag may own it by now; that one is left alone.
        if (XGetSelectionOwner (display, selection) == window)
            XSetSelectionOwner (display, selection, None, CurrentTime);

        XCloseDisplay (display);
    }
}
