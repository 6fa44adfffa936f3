"""Moves the pointer and presses its first button through the X server's test extension,
as a hand on a mouse would:

    pointer.py click X Y [AT]     (AT: when to press, in seconds since the epoch)
    pointer.py drag X0 Y0 X1 Y1   (press at the first point, move to the second, release)"""
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest

screen = display.Display()


def move(x, y):
    xtest.fake_input(screen, X.MotionNotify, x=int(x), y=int(y))
    screen.sync()


def button(kind):
    xtest.fake_input(screen, kind, 1)
    screen.sync()


if sys.argv[1] == "click":
    move(int(sys.argv[2]), int(sys.argv[3]))
    time.sleep(0.1)
    # Started early, so that a busy machine's slow start does not delay the press.
    if len(sys.argv) > 4:
        time.sleep(max(0.0, float(sys.argv[4]) - time.time()))
    button(X.ButtonPress)
    time.sleep(0.05)
    button(X.ButtonRelease)
elif sys.argv[1] == "drag":
    x0, y0, x1, y1 = [int(a) for a in sys.argv[2:6]]
    move(x0, y0)
    time.sleep(0.1)
    button(X.ButtonPress)
    # A few small steps first: the source starts its drag once the pointer has moved a little.
    for step in range(1, 6):
        move(x0 + 3 * step, y0)
        time.sleep(0.05)
    steps = 25
    for step in range(1, steps + 1):
        move(x0 + 15 + (x1 - x0 - 15) * step / steps, y0 + (y1 - y0) * step / steps)
        time.sleep(0.04)
    # The target answers each position; give it time before letting go.
    time.sleep(0.3)
    move(x1 + 1, y1)
    time.sleep(0.3)
    button(X.ButtonRelease)
    time.sleep(0.2)
else:
    sys.exit("unknown gesture " + sys.argv[1])
