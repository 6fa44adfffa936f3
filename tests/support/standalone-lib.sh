# Shell functions for the checks and benchmarks that run the built standalone app: a dummy
# JACK server behind ALSA's default device, the app's window and process tree, CPU ticks.
# Sourced; it only defines functions.

waitFor() { # waitFor <seconds> <command...>: polls every 0.2 s
    local until=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $until ] || return 1
        sleep 0.2
    done
}

newUserHome() { # newUserHome <folder>: HOME and TMPDIR of a user the app has never met, in the folder
    export HOME=$1/home TMPDIR=$1/tmp
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DOWNLOAD_DIR
    mkdir -p "$HOME/Downloads" "$TMPDIR"
}

freePort() { # a TCP port free on this machine now, for a server the check starts
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

startDummyJack() { # startDummyJack <log>: a dummy JACK server for this display's check; sets jackPid
    # It paces the audio like a sound card would; ALSA's default device in $HOME goes to it.
    # JACK keeps at most 8 servers in a registry and frees the entry of one that died only
    # when a server of the same name starts: naming it after the display (one check each)
    # bounds what killed checks can leave there.
    export JACK_DEFAULT_SERVER=quorlin-display-${DISPLAY#:} JACK_NO_AUDIO_RESERVATION=1
    jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 -C 2 -P 2 > "$1" 2>&1 &
    jackPid=$!
    cat > "$HOME/.asoundrc" <<'ALSA'
pcm.!default { type plug; slave.pcm "quorlinjack" }
pcm.quorlinjack {
    type jack
    playback_ports { 0 system:playback_1 1 system:playback_2 }
    capture_ports { 0 system:capture_1 1 system:capture_2 }
}
pcm.quorlinplayer { type plug; slave.pcm { type jack; playback_ports { 0 system:playback_1 1 system:playback_2 } } }
ALSA
    waitFor 15 jack_lsp
}

stopDummyJack() {
    [ -n "${jackPid:-}" ] && kill "$jackPid" 2>/dev/null && wait "$jackPid" 2>/dev/null
    jackPid=""
}

playIntoApp() { # playIntoApp <wav> <log>: plays the file over and over into the app's audio input; sets playerPid
    sox -q "$1" -t alsa quorlinplayer repeat 1000 > "$2" 2>&1 &
    playerPid=$!
    local ports
    waitFor 10 eval '[ $(jack_lsp | grep -c "^sox\.P\.$playerPid\.[0-9]*:out_") -eq 2 ]' || return 1
    ports=$(jack_lsp | grep -E "^sox\.P\.$playerPid\.[0-9]+:out_|^Quorlin\.C\.[0-9]+\.[0-9]+:in_" | sort)
    paste -d ' ' <(grep '^sox' <<< "$ports") <(grep '^Quorlin' <<< "$ports") | while read -r from to; do
        jack_connect "$from" "$to" || return 1
    done
}

stopPlayer() {
    [ -n "${playerPid:-}" ] && kill "$playerPid" 2>/dev/null && wait "$playerPid" 2>/dev/null
    playerPid=""
}

windowShown() { # sets window to a top-level window titled Quorlin that is mapped and viewable
    local tree; tree=$(xwininfo -root -children)
    window=$(sed -nE 's/^ +(0x[0-9a-f]+) "Quorlin": .*/\1/p' <<< "$tree" | head -n 1)
    [ -n "$window" ] && [[ $(xwininfo -id "$window") == *'Map State: IsViewable'* ]]
}

running() { # true while the process exists and is not a zombie
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}

descendants() { # every process below the given one
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}

helperTree() { # the app's helper and everything below it, once the page has a web process
    local helper tree
    for _ in $(seq 200); do
        helper=$(ps -o pid=,comm= --ppid "$1" | awk '$2 == "QuorlinWebView" { print $1 }')
        if [ -n "$helper" ]; then
            tree="$helper $(descendants "$helper" | xargs)"
            if ps -o comm= -p "$(tr ' ' , <<< "$tree")" 2>/dev/null | grep -q WebKitWebProces; then
                echo "$tree"
                return
            fi
        fi
        sleep 0.1
    done
}

cpuTicks() { # user plus system clock ticks of the listed processes
    local pid sum=0
    for pid in "$@"; do
        sum=$((sum + $(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)))
    done
    echo "$sum"
}

percentOfCore() { # percentOfCore <ticks> <seconds>
    awk -v t="$1" -v s="$2" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", 100 * t / (s * hz) }'
}

outputPorts() { # every output port on the JACK server but the sound card's own and the checks' players
    jack_lsp -p | awk '/^[^ \t]/ { port = $0; next } /properties: output/ && port !~ /^(system:|sox\.|jackrec:)/ { print port }'
}

recordedLevel() { # recordedLevel <seconds> <wav>: records what every output port sends; prints the RMS of their mix
    local ports
    mapfile -t ports < <(outputPorts)
    [ ${#ports[@]} -gt 0 ] || { echo 0; return; }
    timeout $(($1 + 10)) jack_rec -f "$2" -d "$1" "${ports[@]}" > /dev/null 2>&1
    sox "$2" -n remix - stat 2>&1 | awk '/RMS +amplitude/ { print $3; found = 1 } END { if (!found) print 0 }'
}
