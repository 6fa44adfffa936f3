"""Clicks at a point of the screen, or presses a key, as a user would, through the X
server's test extension: click-and-type.py click <x> <y> | click-and-type.py key <key name>"""
import sys

from Xlib import X, XK, display
from Xlib.ext import xtest

screen = display.Display()
if sys.argv[1] == "click":
    screen.screen().root.warp_pointer(int(sys.argv[2]), int(sys.argv[3]))
    screen.sync()
    xtest.fake_input(screen, X.ButtonPress, 1)
    xtest.fake_input(screen, X.ButtonRelease, 1)
elif sys.argv[1] == "key":
    code = screen.keysym_to_keycode(XK.string_to_keysym(sys.argv[2]))
    xtest.fake_input(screen, X.KeyPress, code)
    xtest.fake_input(screen, X.KeyRelease, code)
else:
    sys.exit("unknown gesture " + sys.argv[1])
screen.sync()
