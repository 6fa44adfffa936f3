#!/usr/bin/env bash
# Start-up and idle figures of the standalone app as a new user meets it: its own virtual
# display, a dummy JACK server as the sound card, and a new HOME. The first start runs with
# nothing cached (GStreamer builds its plug-in registry on the first audio decode), the
# next ones on what the first left behind. The last start also measures the idle cost after
# the phrase has played once.
#
# Given a second app binary, it compares the two starts and their first starter loops alone
# instead: after one start of the first with nothing cached, the first (A) and the second (B)
# take turns, so that both meet the same state of a shared machine.
#
#   benchmarks/product-start.sh [app binary] [starts, default 4] [second app binary]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../build/release/Quorlin_artefacts/Release/Standalone/Quorlin}
starts=${2:-4}
other=${3:-}

if [ -z "${QUORLIN_ON_VIRTUAL_DISPLAY:-}" ]; then
    QUORLIN_ON_VIRTUAL_DISPLAY=1 exec bash "$here/../tests/support/virtual-display.sh" -- bash "$0" "$app" "$starts" "$other"
fi
source "$here/../tests/support/standalone-lib.sh"
source "$here/app-sandbox.sh"
echo "cores: $(nproc), load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
startOnce() { # startOnce <app> <label> [after-sound | start-only | first-loop]
    /usr/bin/python3 "$here/product_start.py" "$1" "$port" "$2" ${3:+"$3"} | tee -a "$scratch/figures"
    [ "${PIPESTATUS[0]}" -eq 0 ] || exit 1
}
if [ -n "$other" ]; then
    startOnce "$app" "start 1, nothing cached" first-loop
    for n in $(seq 2 $((starts + 1))); do
        startOnce "$app" "start $n A" first-loop
        startOnce "$other" "start $n B" first-loop
    done
else
    for n in $(seq "$starts"); do
        startOnce "$app" "start $n$([ "$n" -eq 1 ] && echo ', nothing cached')" $([ "$n" -eq "$starts" ] && echo after-sound)
    done
fi

echo "load average at the end: $(cut -d " " -f 1-3 /proc/loadavg)"
# The warm starts side by side: on a shared machine the best of them is the figure to quote;
# comparing two binaries, the median too.
/usr/bin/python3 - "$scratch/figures" <<'SUMMARY'
import re, statistics, sys
rows = {}
for line in open(sys.argv[1]):
    found = re.match(r"figure: \[start \d+( [AB])?\] +(.*?):? ([0-9.]+) (ms|% of one core|per s)$", line.rstrip())
    if found:
        rows.setdefault((found[2], found[4], (found[1] or "").strip()), []).append(float(found[3]))
compared = any(variant for _, _, variant in rows)
print("warm starts, best and worst" + (", median; A and B in turn" if compared else "") + ":")
# A figure's A and B side by side, in the order the figures came.
firsts = {}
for name, _, _ in rows:
    firsts.setdefault(name, len(firsts))
for (name, unit, variant), values in sorted(rows.items(), key=lambda row: (firsts[row[0][0]], row[0][2])):
    places = 1 if unit == "% of one core" else 0
    median = f", median {statistics.median(values):.{places}f}" if compared else ""
    print(f"  {variant + ': ' if variant else ''}{name}: {min(values):.{places}f} to {max(values):.{places}f} {unit}{median}")
SUMMARY
