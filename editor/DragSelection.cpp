// Kept apart from the framework's headers: Xlib's macros clash with its names.
#include "editor/DragSelection.h"

#include <X11/Xlib.h>

void releaseDragSelection()
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        XSetSelectionOwner (display, XInternAtom (display, "XdndSelection", False), None, CurrentTime);
        XCloseDisplay (display);
    }
}
