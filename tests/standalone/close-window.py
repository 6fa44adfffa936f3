"""Stands in for a window manager on a bare X server.

`close-window.py --intern` creates the window-manager atoms, which the framework only looks up
(without creating them) when it starts; `close-window.py <window id>` asks that window to close
the way a window manager does: WM_DELETE_WINDOW in a WM_PROTOCOLS client message."""
import sys

from Xlib import X, display
from Xlib.protocol import event

screen = display.Display()
protocols = screen.intern_atom("WM_PROTOCOLS")
delete = screen.intern_atom("WM_DELETE_WINDOW")
# A host without an X error handler of its own stops at the first of these that is missing.
for name in ("WM_TAKE_FOCUS", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE",
             "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"):
    screen.intern_atom(name)

if sys.argv[1] != "--intern":
    window = screen.create_resource_object("window", int(sys.argv[1], 16))
    message = event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)

# A round trip, not a flush: the server may drop what it had not yet read from a client that has gone.
screen.sync()
