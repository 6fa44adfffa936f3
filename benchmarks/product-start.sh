#!/usr/bin/env bash
# Start-up and idle figures of the standalone app as a new user meets it: its own virtual
# display, a dummy JACK server as the sound card, and a new HOME. The first start runs with
# nothing cached (GStreamer builds its plug-in registry on the first audio decode), the
# next ones on what the first left behind.
#
#   benchmarks/product-start.sh [app binary] [starts, default 3]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../build/release/Quorlin_artefacts/Release/Standalone/Quorlin}
starts=${2:-3}

if [ -z "${QUORLIN_ON_VIRTUAL_DISPLAY:-}" ]; then
    QUORLIN_ON_VIRTUAL_DISPLAY=1 exec bash "$here/../tests/support/virtual-display.sh" -- bash "$0" "$app" "$starts"
fi
source "$here/../tests/support/standalone-lib.sh"

scratch=$(mktemp -d)
cleanUp() { stopDummyJack; rm -rf "$scratch"; }
trap cleanUp EXIT

export HOME=$scratch/home TMPDIR=$scratch/tmp
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME/Downloads" "$TMPDIR"
startDummyJack "$scratch/jackd.log" || { cat "$scratch/jackd.log"; echo "the dummy JACK server did not start"; exit 1; }

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
echo "cores: $(nproc), load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
for n in $(seq "$starts"); do
    label="start $n$([ "$n" -eq 1 ] && echo ', nothing cached')"
    /usr/bin/python3 "$here/product_start.py" "$app" "$port" "$label" || exit 1
done
