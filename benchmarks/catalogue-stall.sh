#!/usr/bin/env bash
# The standalone app against a hostile catalogue server of our own (loopback only, it stops by
# itself): how quickly the window still answers the page while a catalogue answer trickles,
# and how much memory a 1 GiB answer takes. Its own virtual display, a dummy JACK server as the
# sound card, and a new HOME.
#
#   benchmarks/catalogue-stall.sh [app binary]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../build/release/Quorlin_artefacts/Release/Standalone/Quorlin}

if [ -z "${QUORLIN_ON_VIRTUAL_DISPLAY:-}" ]; then
    QUORLIN_ON_VIRTUAL_DISPLAY=1 exec bash "$here/../tests/support/virtual-display.sh" -- bash "$0" "$app"
fi
source "$here/../tests/support/standalone-lib.sh"

scratch=$(mktemp -d)
cleanUp() { [ -n "${serverPid:-}" ] && kill "$serverPid" 2>/dev/null; stopDummyJack; rm -rf "$scratch"; }
trap cleanUp EXIT

newUserHome "$scratch"
# The figures need no sound: without a JACK server the app runs with no audio device.
startDummyJack "$scratch/jackd.log" || { stopDummyJack; rm -f "$HOME/.asoundrc"; echo "no dummy JACK server: the app runs without a sound card"; }

/usr/bin/python3 "$here/../tests/catalogue/server.py" --hostile --lifetime 900 --port-file "$scratch/port" > "$scratch/server.log" 2>&1 &
serverPid=$!
waitFor 120 test -s "$scratch/port" || { cat "$scratch/server.log"; echo "the catalogue server did not start"; exit 1; }

port=$(freePort)
echo "cores: $(nproc), load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
/usr/bin/python3 "$here/catalogue_stall.py" "$app" "$port" "http://127.0.0.1:$(cat "$scratch/port")/"
status=$?
echo "catalogue server: $(grep -c '^GET ' "$scratch/server.log") requests, $(grep -c '^client left' "$scratch/server.log") left by the app before the answer was whole"
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
exit $status
