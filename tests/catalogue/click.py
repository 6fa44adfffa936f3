"""Clicks the left button at a point of the screen, as a user would, through the X server's
test extension: click.py <x> <y>"""
import sys

from Xlib import X, display
from Xlib.ext import xtest

screen = display.Display()
screen.screen().root.warp_pointer(int(sys.argv[1]), int(sys.argv[2]))
screen.sync()
xtest.fake_input(screen, X.ButtonPress, 1)
xtest.fake_input(screen, X.ButtonRelease, 1)
screen.sync()
