#!/usr/bin/env bash
# Runs a command on a virtual display of its own. Xvfb picks a free display number
# itself and reports it once it accepts clients, so checks started together never
# share a display (xvfb-run -a can hand the same number to two of them).
#
#   virtual-display.sh [WxHxD] -- <command...>
set -uo pipefail
size=1600x1200x24
if [ "${1:-}" != -- ]; then size=$1; shift; fi
shift

scratch=$(mktemp -d)
# -noreset keeps atoms interned by a client that has gone (window-manager atoms made up front).
Xvfb -displayfd 3 -screen 0 "$size" -noreset -nolisten tcp 3> "$scratch/display" 2> "$scratch/xvfb.log" &
server=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
if [ ! -s "$scratch/display" ]; then
    cat "$scratch/xvfb.log" >&2
    kill "$server" 2>/dev/null
    rm -rf "$scratch"
    echo "the virtual display did not start" >&2
    exit 1
fi
export DISPLAY=:$(head -n 1 "$scratch/display")
unset XAUTHORITY

"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$scratch"
exit $status
