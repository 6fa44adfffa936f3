#!/usr/bin/env bash
# A capture's decode in the standalone's own web view, as the web process's first decode against
# one after a warm-up like the page's (see first_decode.py): its own virtual display, a dummy
# JACK server and a new HOME, as product-start.sh.
#
#   benchmarks/first-decode.sh [app binary] [starts of each kind, default 6]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../build/release/Quorlin_artefacts/Release/Standalone/Quorlin}
starts=${2:-6}

if [ -z "${QUORLIN_ON_VIRTUAL_DISPLAY:-}" ]; then
    QUORLIN_ON_VIRTUAL_DISPLAY=1 exec bash "$here/../tests/support/virtual-display.sh" -- bash "$0" "$app" "$starts"
fi
source "$here/../tests/support/standalone-lib.sh"
source "$here/app-sandbox.sh"
/usr/bin/python3 "$here/first_decode.py" "$app" "$port" "$starts"
