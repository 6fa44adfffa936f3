#!/usr/bin/env bash
# Starts the standalone app twice with a dummy JACK server behind ALSA's default device.
# Each time it checks that the window is shown and the audio device runs; the first run is
# closed from its window (as a window manager does) and must save its state, the second is
# interrupted with SIGINT (which the framework turns into a quit). Both must exit cleanly.
# The window tells the window manager the editor's size limits, and under a window manager
# a desktop's request for a smaller size leaves it at the minimum with the view whole.
set -uo pipefail
app=$1
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${QUORLIN_ON_VIRTUAL_DISPLAY:-}" ]; then
    QUORLIN_ON_VIRTUAL_DISPLAY=1 exec bash "$here/../support/virtual-display.sh" -- bash "$0" "$@"
fi

source "$here/../support/standalone-lib.sh"
fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 20 "$work/app.log"; exit 1; }

work=$(mktemp -d)
jackPid=""; appPid=""; managerPid=""
cleanUp() {
    [ -n "$appPid" ] && kill -KILL "$appPid" 2>/dev/null
    [ -n "$managerPid" ] && kill "$managerPid" 2>/dev/null
    stopDummyJack
    rm -rf "$work"
}
trap cleanUp EXIT

export HOME=$work
startDummyJack "$work/jackd.log" || { cat "$work/jackd.log"; fail "the dummy JACK server did not start"; }

window=""
appPorts() { [[ $(jack_lsp) == *Quorlin* ]]; }
appGone() { ! kill -0 "$appPid" 2>/dev/null; }
settingsFile() { find "$HOME" -name 'Quorlin.settings' | head -n 1; }

startApp() {
    "$app" > "$work/app.log" 2>&1 &
    appPid=$!
    waitFor 30 windowShown || fail "no window titled Quorlin was shown"
    xwininfo -id "$window" | grep -E 'Width|Height|Map State'
    # The app opens ALSA's default device, whose ports show up next to the server's own.
    waitFor 20 appPorts || { jack_lsp; fail "the audio device was not opened"; }
    echo "audio device running: $(jack_lsp | grep -v '^system:' | tr '\n' ' ')"
}

expectCleanExit() { # expectCleanExit <how it was told>
    waitFor 20 appGone || fail "the app did not quit within 20 s of $1"
    wait "$appPid"; local status=$?
    appPid=""
    [ $status -eq 0 ] || fail "the app exited with status $status after $1"
    echo "clean exit after $1"
}

# Debian's own Python, where the X library package installs.
/usr/bin/python3 "$here/close-window.py" --intern || fail "could not reach the X server"
startApp
/usr/bin/python3 "$here/close-window.py" "$window" || fail "could not ask the window to close"
expectCleanExit "closing its window"
settings=$(settingsFile)
[ -n "$settings" ] && grep -q 'filterState' "$settings" || fail "closing the window saved no plug-in state"
echo "state saved in ${settings#"$HOME"/}"

startApp
# The editor's limits (760x560 to 2400x1800) and what the window draws around the editor.
size() { xwininfo -id "$window" | awk '/^ +Width/ { w = $2 } /^ +Height/ { h = $2 } END { print w, h }'; }
viewSize() { /usr/bin/python3 "$here/../support/embedded_view.py" "$window" | awk '{ print $3, $4 + 34 }'; }
waitFor 20 eval '[ "$(viewSize)" = "1020 810" ]' || fail "the editor did not open at 1020x810: $(viewSize)"
read -r width height <<< "$(size)"
aroundWidth=$((width - 1020)) aroundHeight=$((height - 810))
minimum="$((760 + aroundWidth)) by $((560 + aroundHeight))" maximum="$((2400 + aroundWidth)) by $((1800 + aroundHeight))"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "minimum size: $minimum" <<< "$hints" && grep -q "maximum size: $maximum" <<< "$hints" \
    || fail "the window does not give the window manager sizes from $minimum to $maximum: $hints"
echo "size hints: $minimum to $maximum"
openbox --sm-disable > "$work/openbox.log" 2>&1 &
managerPid=$!
managed() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
waitFor 10 managed || fail "the window manager did not start: $(cat "$work/openbox.log")"
xdotool windowsize "$window" 500 400
waitFor 5 eval '[ "$(size)" = "${minimum/ by / }" ] && [ "$(viewSize)" = "760 560" ]' \
    || fail "told 500x400, the window is $(size) and the view with the strip $(viewSize), not $minimum with 760x560"
echo "told 500x400 under a window manager: window $(size), view with the strip $(viewSize)"
kill -INT "$appPid"
expectCleanExit "SIGINT"
