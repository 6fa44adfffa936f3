#!/usr/bin/env bash
# Scans the bundle with Ardour's VST3 scanner and checks what it reports.
set -uo pipefail
bundle=$1
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -x "$scanner" ] || { echo "missing $scanner (Debian package ardour)"; exit 1; }

cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
out=$(HOME=$cache XDG_CACHE_HOME=$cache LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f -v "$bundle" 2>&1)
status=$?
echo "$out"
[ $status -eq 0 ] || { echo "scanner exited with $status"; exit 1; }

failed=0
expect() { grep -Eq "$1" <<< "$out" || { echo "expected to find: $1"; failed=1; }; }
expect "FactoryInfo: 'Ostwick'"
expect "Class: 0 'Quorlin' 'Audio Module Class'"
expect 'uid="[0-9A-F]{16}4F73747751756F72"' # class ids end in the codes Ostw and Quor
expect 'name="Quorlin" vendor="Ostwick" category="Fx\|Analyzer\|Tools" version="0.1.0"'
expect 'n_inputs="2" n_outputs="2"'
exit $failed
