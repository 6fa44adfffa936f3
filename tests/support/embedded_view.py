"""Where the embedded web view sits on the screen: embedded_view.py <window id>

Prints the root-relative x, y, width and height of the XEmbed plug (the window carrying
_XEMBED_INFO) below the given top-level window, so page coordinates become screen ones, then
the width and height of the window it is embedded in, which it fills once laid out."""
import sys

from Xlib import display


def find_plug(window, atom):
    for child in window.query_tree().children:
        if child.get_full_property(atom, 0) is not None:
            return child
        found = find_plug(child, atom)
        if found is not None:
            return found
    return None


def main():
    screen = display.Display()
    atom = screen.intern_atom("_XEMBED_INFO")
    top = screen.create_resource_object("window", int(sys.argv[1], 16))
    plug = find_plug(top, atom)
    if plug is None:
        print("no embedded view below that window", file=sys.stderr)
        return 1
    geometry = plug.get_geometry()
    socket = plug.query_tree().parent.get_geometry()
    origin = plug.translate_coords(screen.screen().root, 0, 0)
    print(-origin.x, -origin.y, geometry.width, geometry.height, socket.width, socket.height)
    return 0


if __name__ == "__main__":
    sys.exit(main())
