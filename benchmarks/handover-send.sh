#!/usr/bin/env bash
# The export hand-over's send in the standalone's own web view, as one post against posted in
# parts a task apart (see handover_send.py): its own virtual display, a dummy JACK server and
# a new HOME, as product-start.sh.
#
#   benchmarks/handover-send.sh [app binary] [rounds, default 15]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../build/release/Quorlin_artefacts/Release/Standalone/Quorlin}
rounds=${2:-15}

if [ -z "${QUORLIN_ON_VIRTUAL_DISPLAY:-}" ]; then
    QUORLIN_ON_VIRTUAL_DISPLAY=1 exec bash "$here/../tests/support/virtual-display.sh" -- bash "$0" "$app" "$rounds"
fi
source "$here/../tests/support/standalone-lib.sh"
source "$here/app-sandbox.sh"
/usr/bin/python3 "$here/handover_send.py" "$app" "$port" "$rounds"
