#!/usr/bin/env bash
# A 10-minute 48 kHz stereo 16-bit WAV chosen in the standalone's own web view through its file
# chooser, several times in a row (see chosen_long_file.py): its own virtual display, a dummy
# JACK server and a new HOME, as product-start.sh. The file is a starter loop repeated.
#
#   benchmarks/chosen-long-file.sh [app binary] [choices, default 6]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../build/release/Quorlin_artefacts/Release/Standalone/Quorlin}
choices=${2:-6}

if [ -z "${QUORLIN_ON_VIRTUAL_DISPLAY:-}" ]; then
    QUORLIN_ON_VIRTUAL_DISPLAY=1 exec bash "$here/../tests/support/virtual-display.sh" -- bash "$0" "$app" "$choices"
fi
source "$here/../tests/support/standalone-lib.sh"
source "$here/app-sandbox.sh"

wav=$scratch/long-10min.wav
sox "$here/../assets/velkarn-105-Cv_9GDUV.wav" -b 16 -t raw "$scratch/loop.raw" || exit 1
/usr/bin/python3 - "$scratch/loop.raw" "$wav" <<'MAKE'
import struct, sys
loop = open(sys.argv[1], "rb").read()
data = 600 * 48000 * 4
with open(sys.argv[2], "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", 36 + data) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 2, 48000, 192000, 4, 16) + b"data" + struct.pack("<I", data))
    for at in range(0, data, len(loop)):
        f.write(loop[: min(len(loop), data - at)])
MAKE
echo "cores: $(nproc), load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
/usr/bin/python3 "$here/chosen_long_file.py" "$app" "$port" "$wav" "$choices"
