#!/usr/bin/env bash
# Start-up and idle figures of the standalone app as a new user meets it: its own virtual
# display, a dummy JACK server as the sound card, and a new HOME. The first start runs with
# nothing cached (GStreamer builds its plug-in registry on the first audio decode), the
# next ones on what the first left behind. The last start also measures the idle cost after
# the phrase has played once.
#
#   benchmarks/product-start.sh [app binary] [starts, default 4]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../build/release/Quorlin_artefacts/Release/Standalone/Quorlin}
starts=${2:-4}

if [ -z "${QUORLIN_ON_VIRTUAL_DISPLAY:-}" ]; then
    QUORLIN_ON_VIRTUAL_DISPLAY=1 exec bash "$here/../tests/support/virtual-display.sh" -- bash "$0" "$app" "$starts"
fi
source "$here/../tests/support/standalone-lib.sh"
source "$here/app-sandbox.sh"
echo "cores: $(nproc), load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
for n in $(seq "$starts"); do
    label="start $n$([ "$n" -eq 1 ] && echo ', nothing cached')"
    /usr/bin/python3 "$here/product_start.py" "$app" "$port" "$label" $([ "$n" -eq "$starts" ] && echo after-sound) | tee -a "$scratch/figures"
    [ "${PIPESTATUS[0]}" -eq 0 ] || exit 1
done

echo "load average at the end: $(cut -d " " -f 1-3 /proc/loadavg)"
# The warm starts side by side: on a shared machine the best of them is the figure to quote.
/usr/bin/python3 - "$scratch/figures" <<'SUMMARY'
import re, sys
rows = {}
for line in open(sys.argv[1]):
    found = re.match(r"figure: \[(start \d+)\] +(.*?):? ([0-9.]+) (ms|% of one core|per s)$", line.rstrip())
    if found:
        rows.setdefault((found[2], found[4]), []).append(float(found[3]))
print("warm starts, best and worst:")
for (name, unit), values in rows.items():
    print(f"  {name}: {min(values):.{1 if unit == '% of one core' else 0}f} to {max(values):.{1 if unit == '% of one core' else 0}f} {unit}")
SUMMARY
