#!/usr/bin/env bash
# The built standalone app under a virtual display: its window shows the page in
# the embedded web view, creating the editor un-mutes the input, and neither
# closing its window nor killing the app leaves a helper or WebKit process behind.
#
#   standalone-window.sh <standalone binary>
set -uo pipefail

if [ "${1:-}" != --inside ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    export HOME=$scratch/home TMPDIR=$scratch/tmp
    unset XDG_DATA_HOME XDG_CACHE_HOME XDG_CONFIG_HOME
    mkdir -p "$HOME/.config" "$TMPDIR"
    exec bash "$(dirname "$0")/../../support/virtual-display.sh" -- bash "$0" --inside "$1" "$scratch"
fi

app=$2 scratch=$3
settings=$HOME/.config/Quorlin.settings
failures=0
source "$(dirname "$0")/../../support/standalone-lib.sh"
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

await_gone() { # waits up to 5 s for every listed process to end
    local what=$1 pid left
    shift
    for _ in $(seq 50); do
        left=""
        for pid in "$@"; do running "$pid" && left="$left $pid"; done
        [ -z "$left" ] && return
        sleep 0.1
    done
    fail "$what left running: $(ps -o comm= -p "$(xargs <<< "$left" | tr ' ' ,)" | xargs)"
}

closer=$(dirname "$0")/../../standalone/close-window.py
/usr/bin/python3 "$closer" --intern || fail "could not reach the X server"

# The user muted the input in an earlier run.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="shouldMuteInput" val="1"/>\n</PROPERTIES>\n' > "$settings"

"$app" > "$scratch/app.log" 2>&1 &
pid=$!
read -r -a tree <<< "$(helperTree "$pid")"
[ ${#tree[@]} -gt 0 ] || fail "no helper with a web process below the app"

# The window is the only thing on the black screen; its web view is all of it
# but the title bar and the 34-pixel strip at the bottom.
shot=$scratch/window.png
webViewSpread() { # sets spread: that of the pixels of the web view area, on a fresh screenshot
    import -window root "$shot"
    read -r w h x y < <(convert "$shot" -trim -format '%w %h %X %Y' info: | tr -d '+')
    spread=$(convert "$shot" -crop "$((w - 10))x$((h - 80))+$((x + 5))+$((y + 35))" +repage -format '%[fx:standard_deviation]' info:)
}
# The page paints once its script has run and its first loop is on the way: give a busy machine time.
for _ in $(seq 30); do
    webViewSpread
    awk -v s="$spread" 'BEGIN { exit !(s > 0.002) }' && break
    sleep 1
done
echo "figure: web view area of the window ${w}x${h}, spread of its pixels $spread"
awk -v s="$spread" 'BEGIN { exit !(s > 0.002) }' || fail "the web view area is blank (one colour)"

before_app=$(cpuTicks "$pid") before_layer=$(cpuTicks "${tree[@]}")
sleep 10
echo "figure: idle CPU of the app $(percentOfCore $(($(cpuTicks "$pid") - before_app)) 10) % of one core"
echo "figure: idle CPU of helper and WebKit $(percentOfCore $(($(cpuTicks "${tree[@]}") - before_layer)) 10) % of one core"
for p in "${tree[@]}"; do
    echo "figure: resident memory of $(ps -o comm= -p "$p") $(( $(awk '/VmRSS/ { print $2 }' "/proc/$p/status") / 1024 )) MB"
done

# Closed the way a window manager closes it: the app quits and deletes the editor.
window=$(xwininfo -root -children | sed -nE 's/^ +(0x[0-9a-f]+) "Quorlin": .*/\1/p' | head -n 1)
/usr/bin/python3 "$closer" "$window" || fail "could not ask the window to close"
for _ in $(seq 150); do running "$pid" || break; sleep 0.1; done
running "$pid" && fail "the app did not quit when its window was closed"
await_gone "closing the window" "${tree[@]}"
grep -q 'name="shouldMuteInput" val="0"' "$settings" || fail "the input is still muted: $(grep shouldMuteInput "$settings")"

"$app" > "$scratch/app2.log" 2>&1 &
pid=$!
read -r -a tree <<< "$(helperTree "$pid")"
[ ${#tree[@]} -gt 0 ] || fail "no helper with a web process below the second app"
kill -KILL "$pid"
wait "$pid" 2> /dev/null
await_gone "killing the app" "${tree[@]}"

[ "$failures" -eq 0 ] && echo PASS || echo FAILED
exit $((failures > 0))
