#!/usr/bin/env bash
# Runs the web view check twice on one profile folder under a virtual display: the
# second run must find what the first left in the page's local storage.
set -euo pipefail
check=$1
typist=$(cd "$(dirname "$0")" && pwd)/click-and-type.py
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The plug-in editor it also opens keeps its profile in the user's data folder.
export TMPDIR=$scratch XDG_DATA_HOME=$scratch/data
# Each run loads the page twice (once more after hiding and showing the view).
bash "$(dirname "$0")/../../support/virtual-display.sh" 1400x900x24 -- \
    bash -c '"$1" "$2/profile" 1 "$3" && "$1" "$2/profile" 3 "$3"' _ "$check" "$scratch" "$typist"
