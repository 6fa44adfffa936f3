#!/usr/bin/env bash
# Runs the host program's track checks (the plug-in on a DAW track, its window clicked
# through the display) on a virtual display of their own. Screenshots, the dropped export
# and the bridge trace go to the output folder, replacing those of the run before.
#
#   track-check.sh <host check program> <Quorlin.vst3> <output folder> [gtest options]
#
# The benchmark: track-check.sh ... --gtest_filter='TrackBench.*'
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    mkdir -p "$3"
    rm -f "$3"/*.png "$3"/*.wav "$3"/bridge-trace.txt
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    # The window's web profile and its drag files: fresh ones.
    export TMPDIR=$scratch XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache
    # Wide enough for two plug-in windows side by side.
    bash "$(dirname "$0")/../support/virtual-display.sh" 2100x1000x24 -- bash "$0" --inside "$@"
    exit
fi
shift

# A window manager would have made these; the framework only looks them up.
/usr/bin/python3 "$(dirname "$0")/../standalone/close-window.py" --intern
"$1" "$2" "$3" "$(cd "$(dirname "$0")" && pwd)/track/pointer.py" "${@:4}"
