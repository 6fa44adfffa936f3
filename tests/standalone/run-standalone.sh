#!/usr/bin/env bash
# Starts the standalone app twice with a dummy JACK server behind ALSA's default device.
# Each time it checks that the window is shown and the audio device runs; the first run is
# closed from its window (as a window manager does) and must save its state, the second is
# interrupted with SIGINT (which the framework turns into a quit). Both must exit cleanly.
set -uo pipefail
app=$1
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${QUORLIN_ON_VIRTUAL_DISPLAY:-}" ]; then
    QUORLIN_ON_VIRTUAL_DISPLAY=1 exec bash "$here/../support/virtual-display.sh" -- bash "$0" "$@"
fi

fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 20 "$work/app.log"; exit 1; }
waitFor() { # waitFor <seconds> <command...>: polls every 0.2 s
    local until=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $until ] || return 1
        sleep 0.2
    done
}

work=$(mktemp -d)
jackPid=""; appPid=""
cleanUp() {
    [ -n "$appPid" ] && kill -KILL "$appPid" 2>/dev/null
    [ -n "$jackPid" ] && kill "$jackPid" 2>/dev/null && wait "$jackPid" 2>/dev/null
    rm -rf "$work"
}
trap cleanUp EXIT

export HOME=$work
export JACK_DEFAULT_SERVER=quorlin-$$
export JACK_NO_AUDIO_RESERVATION=1

# A dummy JACK server paces the audio like a sound card would; ALSA's default device goes to it.
jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 -C 2 -P 2 > "$work/jackd.log" 2>&1 &
jackPid=$!
waitFor 15 jack_lsp || { cat "$work/jackd.log"; fail "the dummy JACK server did not start"; }

cat > "$HOME/.asoundrc" <<'ALSA'
pcm.!default { type plug; slave.pcm "quorlinjack" }
pcm.quorlinjack {
    type jack
    playback_ports { 0 system:playback_1 1 system:playback_2 }
    capture_ports { 0 system:capture_1 1 system:capture_2 }
}
ALSA

window=""
windowShown() { # a top-level window titled Quorlin, mapped and viewable
    local tree; tree=$(xwininfo -root -children)
    window=$(sed -nE 's/^ +(0x[0-9a-f]+) "Quorlin": .*/\1/p' <<< "$tree" | head -n 1)
    [ -n "$window" ] && [[ $(xwininfo -id "$window") == *'Map State: IsViewable'* ]]
}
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
kill -INT "$appPid"
expectCleanExit "SIGINT"
