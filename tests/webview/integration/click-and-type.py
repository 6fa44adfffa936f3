"""Clicks at a point of the screen and then presses the space bar, as a user would,
through the X server's test extension: click-and-type.py <x> <y>"""
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

screen = display.Display()
screen.screen().root.warp_pointer(int(sys.argv[1]), int(sys.argv[2]))
screen.sync()
xtest.fake_input(screen, X.ButtonPress, 1)
xtest.fake_input(screen, X.ButtonRelease, 1)
screen.sync()

# Give the click time to move the keyboard focus into the embedded view.
time.sleep(0.5)
space = screen.keysym_to_keycode(XK.string_to_keysym("space"))
xtest.fake_input(screen, X.KeyPress, space)
xtest.fake_input(screen, X.KeyRelease, space)
screen.sync()
