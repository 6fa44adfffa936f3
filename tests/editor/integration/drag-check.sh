#!/usr/bin/env bash
# Runs the drag check on a virtual display with a home of its own, then reads the file
# the strip handed to the drop target with sox. The last screen is kept as drag-check.png.
set -euo pipefail
check=$1
peer=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home TMPDIR=$scratch
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
mkdir -p "$HOME"
sox -n -r 48000 -c 2 -b 16 "$scratch/export.wav" synth 0.5 sine 440 vol 0.5
sox -n -r 44100 -c 1 -b 16 "$scratch/Drum Loop.wav" synth 0.25 whitenoise vol 0.5
bash "$(dirname "$0")/../../support/virtual-display.sh" 1400x900x24 -- \
    "$check" "$scratch" "$peer" "$scratch/export.wav" "$scratch/Drum Loop.wav" | tee "$scratch/out"
cp "$scratch/drag-check.png" . 2>/dev/null || true
dropped=$(sed -n 's/^dropped: //p' "$scratch/out")
[ -n "$dropped" ] || { echo "FAIL: no dropped file reported"; exit 1; }
soxi "$dropped"
cmp "$dropped" "$scratch/export.wav"
grep -qx PASS "$scratch/out"
