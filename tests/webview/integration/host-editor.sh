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

# A window manager would have made these; the framework only looks them up.
/usr/bin/python3 "$(dirname "$0")/../../standalone/close-window.py" --intern
"$2" "$3" --gtest_filter='Editor.*'
