#!/usr/bin/env bash
# Runs the host check's editor test (the plug-in's window opened by a VST3 host) on a
# virtual display.
#
#   host-editor.sh <host check program> <Quorlin.vst3>
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    export TMPDIR=$scratch XDG_DATA_HOME=$scratch/data
    bash "$(dirname "$0")/../../support/virtual-display.sh" -- bash "$0" --inside "$@"
    exit
fi

# A window manager would have made these; the framework only looks them up, and a host
# without an X error handler of its own stops at the first missing one.
/usr/bin/python3 -c '
from Xlib import display
screen = display.Display()
for name in ("WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
             "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"):
    screen.intern_atom(name)
screen.flush()
'
"$2" "$3" --gtest_filter='Editor.*'
