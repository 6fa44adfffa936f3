#!/usr/bin/env bash
# The standalone app's view when the processes behind it die. Killed once, the page's web
# process and then the web view helper each give the page back: a new process, the page
# painted, its "ready" said again. Killed three times in a row, the web process leaves a
# short page that says the page stopped, whose "Try again" gives the page back; the helper
# leaves a line that says so in the window, never an empty view. Under a file size limit, a
# window made too large for the frames the page's process may make leaves that line too.
#
#   crash-check.sh <standalone binary> <output folder> [<folder for copies of the screenshots>]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${QUORLIN_ON_VIRTUAL_DISPLAY:-}" ]; then
    QUORLIN_ON_VIRTUAL_DISPLAY=1 exec bash "$here/../support/virtual-display.sh" -- bash "$0" "$@"
fi
source "$here/../support/standalone-lib.sh"

app=$1 out=$2 copies=${3:-}
mkdir -p "$out" ${copies:+"$copies"}
rm -f "$out"/crash-*.png ${copies:+"$copies"/crash-*.png}

scratch=$(mktemp -d)
appPid=""
cleanUp() {
    [ -n "$appPid" ] && kill -KILL "$appPid" 2>/dev/null
    stopDummyJack
    rm -rf "$scratch"
}
trap cleanUp EXIT

newUserHome "$scratch"
port=$(freePort)
export WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:$port
export QUORLIN_BRIDGE_TRACE=$scratch/bridge-trace.txt

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
giveUp() {
    fail "$@"
    shot crash-failed
    tail -n 20 "$scratch/app.log"
    echo FAILED
    exit 1
}

page() { /usr/bin/python3 "$here/../support/page_inspector.py" "$port" "$@"; }
shot() { # shot <name>: the screen as it is, into the output folder (and the copies' folder)
    import -window root "$out/$1.png"
    [ -n "$copies" ] && cp "$out/$1.png" "$copies/"
}

helper() { ps -o pid=,comm= --ppid "$appPid" | awk '$2 == "QuorlinWebView" { print $1 }'; }
webProcess() { # the helper's page process, wherever below the helper the engine starts it
    local pid
    for pid in $(descendants "$(helper)"); do
        [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = WebKitWebProces ] && echo "$pid"
    done
}
readies() { grep -c ' ready$' "$QUORLIN_BRIDGE_TRACE" 2>/dev/null; }

view=()
viewPainted() { # the embedded view is laid out in its window and shows more than one colour
    read -r -a view < <(/usr/bin/python3 "$here/../support/embedded_view.py" "$window")
    [ ${#view[@]} -eq 6 ] && [ "${view[2]}x${view[3]}" = "${view[4]}x${view[5]}" ] || return 1
    import -window root "$scratch/screen.png"
    convert "$scratch/screen.png" -crop "${view[2]}x${view[3]}+${view[0]}+${view[1]}" +repage \
        -format '%[fx:standard_deviation]' info: | awk '{ exit !($1 > 0.002) }'
}

pageBack() { # pageBack <readies before>: the page is painted and has said "ready" once more
    readiesBefore=$1
    waitFor 30 eval '[ "$(readies)" -gt "$readiesBefore" ]' || return 1
    page wait 30 "!!document.querySelector('[role=status]')" > /dev/null || return 1
    waitFor 30 viewPainted
}

# The page that says it stopped is a blank document of the web view's own; the inspector lists
# it at once, where asking for a page it does not list would wait for one.
stoppedPage() {
    curl -s "http://127.0.0.1:$port/" | grep -q 'targeturl">about:blank' \
        && QUORLIN_PAGE_ADDRESS=about:blank page eval "document.body?.innerText.includes('The page stopped working.')" | grep -q true
}
tryAgain() { # clicks the stopped page's link in its middle, as a user would
    local at
    at=$(QUORLIN_PAGE_ADDRESS=about:blank page eval "(() => { const r = document.querySelector('a').getBoundingClientRect();
        return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]; })()") || return 1
    read -r x y < <(tr -d '[],' <<< "$at")
    xdotool mousemove $((view[0] + x)) $((view[1] + y)) click 1
}

stoppedLine() { # no view embedded, and the window, but for its title bar and strip, black with a line of light grey text
    ! /usr/bin/python3 "$here/../support/embedded_view.py" "$window" > /dev/null 2>&1 || return 1
    local x y w h
    read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ +Width/ { w = $2 } /^ +Height/ { h = $2 } END { print x, y, w, h }')
    import -window root "$scratch/screen.png"
    convert "$scratch/screen.png" -crop "${w}x$((h - 80))+$x+$((y + 40))" +repage \
        -fuzz 10% -fill white -opaque '#d3d3d3' -fill black +opaque white -format '%[fx:mean]' info: \
        | awk -v area="$((w * (h - 80)))" '{ exit !($1 * area > 50 && $1 < 0.05) }'
}

killUntil() { # killUntil <helper|webProcess> <at most> <sign>: kills the one running as soon as another has
    # taken its place, that many times or until the sign shows; sets kills
    local which=$1 most=$2 sign=$3 pid="" last=""
    kills=0
    while [ "$kills" -lt "$most" ]; do
        waitFor 60 eval '$sign || { pid=$($which); [ -n "$pid" ] && [ "$pid" != "$last" ]; }' || return 1
        ! $sign || return 0
        kill -KILL "$pid"
        last=$pid
        kills=$((kills + 1))
    done
}

/usr/bin/python3 "$here/close-window.py" --intern || giveUp "could not reach the X server"
"$app" > "$scratch/app.log" 2>&1 &
appPid=$!
waitFor 30 windowShown || giveUp "no window titled Quorlin was shown"
waitFor 60 pageBack 0 || giveUp "the page did not show at the start"
shot crash-0-started

# What is killed, at most how many times in a row, and what must show then. Three ends of the
# page's process in a row give up from the start; "Try again" starts the count afresh. The
# helper's count is never started afresh in the app, so its single end counts with the next.
cases=(
    "webProcess 3 stoppedPage"
    "webProcess 1 page"
    "helper 1 page"
    "helper 3 stoppedLine"
)
step=0
for c in "${cases[@]}"; do
    read -r which most expected <<< "$c"
    step=$((step + 1))
    before=$(readies)
    sign=$expected
    [ "$expected" = page ] && sign=false
    killUntil "$which" "$most" "$sign" || fail "killed $which $kills time(s), no other one started"
    case $expected in
        page) pageBack "$before" || fail "killed $which once: the page did not come back" ;;
        stoppedPage)
            waitFor 30 stoppedPage || fail "killed $which $kills times: no page says the page stopped"
            shot "crash-$step-$which-stopped"
            before=$(readies)
            tryAgain || fail "no \"Try again\" on the page that says the page stopped"
            pageBack "$before" || fail "\"Try again\" did not bring the page back" ;;
        stoppedLine) waitFor 30 stoppedLine || fail "killed $which $kills times: the window does not say the page stopped" ;;
    esac
    shot "crash-$step-$which-$expected"
    echo "killed $which $kills time(s): $expected; \"ready\" said $(readies) times so far"
done

running "$appPid" || fail "the app did not live on"
kill -KILL "$appPid"
wait "$appPid" 2>/dev/null
appPid=""

# ALSA's default device would otherwise go through PulseAudio, whose client makes a memory pool
# larger than the limit: that ends the app itself.
startDummyJack "$scratch/jackd.log" || giveUp "the dummy JACK server did not start: $(cat "$scratch/jackd.log")"
before=$(readies)
(
    ulimit -f 4096
    exec "$app"
) > "$scratch/app.log" 2>&1 &
appPid=$!
waitFor 30 windowShown || giveUp "no window titled Quorlin was shown under a file size limit"
pageBack "$before" || giveUp "the page did not show under a file size limit"
xdotool windowsize "$window" 1590 1190
waitFor 60 stoppedLine || fail "under a file size limit, a window too large for the page's frames does not say the page stopped"
shot crash-5-file-size-limit
running "$appPid" || fail "the app did not live on under a file size limit"
echo "under a file size limit, a window too large for the page's frames: the window says the page stopped"
[ "$failures" -eq 0 ] && echo PASS || echo FAILED
exit $((failures > 0))
