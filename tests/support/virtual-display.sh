#!/usr/bin/env bash
# Runs a command on a virtual display of its own. Xvfb reports the display once it
# accepts clients and refuses a number already taken, so checks started together never
# share a display (xvfb-run -a can hand the same number to two of them).
#
#   virtual-display.sh [WxHxD] -- <command...>
set -uo pipefail

# JACK keeps one registry of at most 8 servers per machine in /dev/shm, and a server that was
# killed leaves its entry there for good: where it may, a check gets a /dev/shm of its own,
# and with it a registry of its own.
if [ -z "${QUORLIN_OWN_SHM:-}" ] && [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
    QUORLIN_OWN_SHM=1 exec unshare -m sh -c 'mount -t tmpfs -o mode=1777 tmpfs /dev/shm; exec bash "$0" "$@"' "$0" "$@"
fi

size=1600x1200x24
if [ "${1:-}" != -- ]; then size=$1; shift; fi
shift

scratch=$(mktemp -d)
# Numbers from 100 up: without a DISPLAY the framework falls back to :0, so a check's own
# server there would be found by every test that runs meanwhile, and lost when it closes.
server=""
for _ in $(seq 40); do
    number=$((100 + RANDOM % 900))
    # -noreset keeps atoms interned by a client that has gone (window-manager atoms made up front).
    Xvfb ":$number" -displayfd 3 -screen 0 "$size" -noreset -nolisten tcp 3> "$scratch/display" 2> "$scratch/xvfb.log" &
    server=$!
    for _ in $(seq 100); do
        { [ -s "$scratch/display" ] || ! kill -0 "$server" 2>/dev/null; } && break
        sleep 0.1
    done
    [ -s "$scratch/display" ] && break
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
done
if [ -z "$server" ]; then
    cat "$scratch/xvfb.log" >&2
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
