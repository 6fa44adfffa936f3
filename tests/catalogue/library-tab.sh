#!/usr/bin/env bash
# The library tab of the built standalone app, clicked through as a user does on a virtual
# display with a dummy JACK server as its sound card:
#  - with ORREST_API_ROOT on our catalogue server: the grid comes from it, a release opens,
#    an audition plays straight from it, is heard in the app's output on the JACK server and
#    falls silent when paused, and "Fill this loop" loads the loop through the app's proxy into
#    the fills screen, whose download then holds a file of that loop;
#  - with no server reachable: the tab says so and the fills screen still builds and downloads.
# Where to click comes from the same built page laid out in headless Chromium.
#
#   library-tab.sh <standalone binary> <web dir> <output dir> [<folder for the screens of every theme and size>]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != --inside ]; then
    exec bash "$here/../support/virtual-display.sh" -- bash "$0" --inside "$@"
fi

app=$2 web=$3 out=$4 screens=${5:-$4/screens}
mkdir -p "$out"
rm -rf "$out"/*.png "$out"/*.log "$out"/*.wav "$screens"
scratch=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() { echo "FAIL: $*"; [ -f "$out/app.log" ] && tail -n 20 "$out/app.log"; exit 1; }
source "$here/../support/standalone-lib.sh"

jackPid="" appPid="" serverPid=""
cleanUp() {
    [ -n "$appPid" ] && kill -KILL "$appPid" 2>/dev/null
    [ -n "$serverPid" ] && kill "$serverPid" 2>/dev/null
    [ -n "$jackPid" ] && kill "$jackPid" 2>/dev/null && wait "$jackPid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanUp EXIT

export HOME=$scratch/home
# The page is read through WebKit's remote inspector, and driven through it for the screenshots.
inspectorPort=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:$inspectorPort
page() { /usr/bin/python3 "$here/../support/page_inspector.py" "$inspectorPort" "$@"; }
mkdir -p "$HOME/.config" "$HOME/Downloads"
# Nothing here needs the sound to be heard: when the machine's JACK registry is full,
# the app runs without a sound card.
if ! startDummyJack "$out/jackd.log"; then
    echo "note: no dummy JACK server ($(head -n 1 "$out/jackd.log")); running without a sound card"
    stopDummyJack
    rm -f "$HOME/.asoundrc"
fi

python3 "$here/server.py" --port-file "$scratch/port" --lifetime 600 >> "$out/server.log" 2>&1 &
serverPid=$!
waitFor 20 test -s "$scratch/port" || die "the catalogue server did not start"
root="http://127.0.0.1:$(cat "$scratch/port")/"
closedRoot="http://127.0.0.1:$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')/"

view=() # the web view's place on the screen: x y width height
findView() { # the largest window inside the app's window that is not the window itself
    local top line
    top=$(xwininfo -root -children | sed -nE 's/^ +(0x[0-9a-f]+) "Quorlin": .*/\1/p' | head -n 1)
    [ -n "$top" ] || return 1
    line=$(xwininfo -id "$top" -tree | sed -nE 's/^ +0x[0-9a-f]+ .*: \(.*\)  ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+  \+(-?[0-9]+)\+(-?[0-9]+)$/\3 \4 \1 \2/p' \
        | awk '$3 > 400 && $4 > 300 { print $3 * $4, $0 }' | sort -n | tail -n 1 | cut -d' ' -f2-)
    [ -n "$line" ] || return 1
    read -r -a view <<< "$line"
}

startApp() { # startApp <api root> <profile folder>
    TMPDIR=$2 ORREST_API_ROOT=$1 "$app" >> "$out/app.log" 2>&1 &
    appPid=$!
    mkdir -p "$2"
    waitFor 40 findView || die "no web view inside a window titled Quorlin"
    sleep 4 # the page loads and builds the starter loop's fills
}

stopApp() { kill -KILL "$appPid" 2>/dev/null; wait "$appPid" 2>/dev/null; appPid=""; }

point() { python3 -c 'import json, sys; v = json.loads(sys.argv[1])[sys.argv[2]]; print(*(v if isinstance(v, list) else [v]))' "$layout" "$1"; }
lower=0 # how much lower the web view draws what lies below the header than Chromium does
clickAt() { # clickAt <name in the layout> [below-header]
    local x y
    read -r x y <<< "$(point "$1")"
    [ "${2:-}" = below-header ] && y=$((y + lower))
    /usr/bin/python3 "$here/click.py" $((view[0] + x)) $((view[1] + y)) || fail "could not click $1"
    sleep 0.6
}
press() { /usr/bin/python3 "$here/click.py" --key "$1" || fail "could not press $1"; sleep 0.6; }
headerBottom() { # headerBottom <shot>: the first row of page background below the header, at its left edge
    local bg
    bg=$(convert "$out/$1.png" -crop 1x1+4+300 -depth 8 txt:- | awk 'NR == 2 { print $3 }')
    convert "$out/$1.png" -crop 1x400+18+0 +repage -depth 8 txt:- \
        | awk -v bg="$bg" 'NR > 1 { split($1, at, /[,:]/); if ($3 != bg) inside = 1; else if (inside) { print at[2]; exit } }'
}
shot() { import -window root -crop "${view[2]}x${view[3]}+${view[0]}+${view[1]}" +repage "$out/$1.png"; }
spread() { # spread <shot> <x> <y> <w> <h>: standard deviation of the pixels of a region
    convert "$out/$1.png" -crop "$4x$5+$2+$3" +repage -format '%[fx:isnan(standard_deviation) ? 0 : standard_deviation]' info:
}
seen=0 # server log lines that came before the clicks in the app
requests() { tail -n +$((seen + 1)) "$out/server.log"; }
served() { requests | grep -qE "$1"; }
downloaded() { compgen -G "$HOME/Downloads/$1*" > /dev/null; }
downloadUntil() { # clicks Download every 2 s until a file whose name starts with $1 arrives, at most $2 s
    local until=$((SECONDS + $2))
    while [ $SECONDS -lt $until ]; do
        press End
        clickAt download
        waitFor 2 downloaded "$1" && return 0
    done
    return 1
}

startApp "$root" "$scratch/profile1"
echo "web view at ${view[*]}"
layout=$(node "$here/layout-probe.mjs" "$web" "$root" "${view[2]}" "${view[3]}" 2> "$out/probe.log")
status=$?
[ $status -eq 0 ] || die "the page could not be laid out: $(tail -n 5 "$out/probe.log")"
echo "layout: $layout"
seen=$(wc -l < "$out/server.log")

clickAt skipTour
clickAt libraryTab
waitFor 15 served '^GET /releases\?limit=200	' || fail "the release list was not asked for through the app"
waitFor 15 served '^GET /artwork/.*AppleWebKit' || fail "no artwork was asked for by the web view"
sleep 1
shot library-grid
lower=$(($(headerBottom library-grid) - $(point headerBottom)))
echo "figure: the web view draws the library ${lower} px lower than Chromium"
read -r tx ty tw th <<< "$(point firstTile)"
ty=$((ty + lower))
tileSpread=$(spread library-grid "$tx" "$ty" "$tw" "$th")
echo "figure: spread of the first tile's artwork $tileSpread"
awk -v s="$tileSpread" 'BEGIN { exit !(s > 0.02) }' || fail "the grid shows no artwork in its first tile"

clickAt tile below-header
waitFor 15 served '^GET /releases/101	' || fail "the release was not asked for"
sleep 1
shot library-release

level() { # level <name>: one second of the app's output, recorded from the JACK server; prints its RMS
    recordedLevel 1 "$out/$1.wav"
}
louder() { awk -v l="$1" 'BEGIN { exit !(l > 0.01) }'; }
# Waits for states, not times: how soon the sound comes is printed as a figure.
heard() { # the app's output rises above silence after the audition's click
    local until=$((SECONDS + 20)) sound
    while :; do
        sound=$(level audition)
        louder "$sound" && break
        [ $SECONDS -lt $until ] || { fail "the audition was not heard: RMS $sound"; return 1; }
    done
    echo "figure: the audition heard, RMS $sound, $((SECONDS - clicked)) s after its click"
}
hushed() { # the app's output falls silent after the pause's click
    local until=$((SECONDS + 20)) sound
    while :; do
        sound=$(level paused)
        louder "$sound" || return 0
        [ $SECONDS -lt $until ] || { fail "the audition still sounds after its pause: RMS $sound"; return 1; }
    done
}

[ -n "$jackPid" ] && silence=$(level before-audition) && echo "figure: the app's output before any audition, RMS $silence"
clicked=$SECONDS
clickAt audition below-header
waitFor 15 served '^GET /assets/[^/]+/preview-audio	.*AppleWebKit' || fail "the audition did not come from the catalogue server"
asset=$(requests | sed -nE 's#^GET /assets/([^/]+)/preview-audio	.*AppleWebKit.*#\1#p' | head -n 1)
echo "audition of $asset"
if [ -n "$jackPid" ]; then
    # Heard, then silenced with the same button.
    louder "$silence" && fail "the app's output is not silent before the audition: RMS $silence"
    auditionShows() { # auditionShows <symbol>: the first loop's audition button shows it
        page wait 10 "[...document.querySelectorAll('li')].find((l) => l.textContent.includes('Fill this loop'))
            ?.querySelector('button')?.textContent.trim() === '$1'" > /dev/null || fail "the audition button does not show $1"
    }
    auditionShows ⏸
    heard
    clickAt audition below-header
    auditionShows ▶
    hushed
else
    sleep 1
fi

clickAt pick below-header
proxied() { requests | grep -E "^GET /assets/$asset/preview-audio	" | grep -qv AppleWebKit; }
waitFor 15 proxied || fail "the picked loop was not fetched through the app's proxy"
title=$(python3 - "${root}releases/101" "$asset" <<'NAME'
import json, sys, urllib.parse, urllib.request
assets = json.load(urllib.request.urlopen(sys.argv[1]))["assets"]
asset = next(a for a in assets if str(a["id"]) == urllib.parse.unquote(sys.argv[2]))
print(asset.get("title") or asset["filename"])
NAME
)
stem=$(sed -E 's/[^A-Za-z0-9_ -]//g; s/^ +| +$//g' <<< "${title%.*}") # as the export names its file
echo "picked $title"
downloadUntil "$stem - " 60 || fail "no download of \"$stem\" after its fills should have been built: $(ls "$HOME/Downloads")"
shot fills-from-library
echo "downloaded: $(ls "$HOME/Downloads")"
screensStarted=$SECONDS
/usr/bin/python3 "$here/../support/product_screens.py" "$inspectorPort" "$(xwininfo -root -children | sed -nE 's/^ +(0x[0-9a-f]+) "Quorlin": .*/\1/p' | head -n 1)" "$screens" \
    || fail "the screens of every theme and size were not all as they should be"
echo "figure: screens of every theme and size in $((SECONDS - screensStarted)) s"
stopApp

rm -f "$HOME/Downloads"/*
startApp "$closedRoot" "$scratch/profile2"
clickAt skipTour
clickAt libraryTab
sleep 2
shot library-unreachable
lower=$(($(headerBottom library-unreachable) - $(point headerBottom)))
read -r ex ey ew eh <<< "$(point errorText)"
ey=$((ey + lower))
textSpread=$(spread library-unreachable "$ex" "$ey" "$ew" "$eh")
below=$(spread library-unreachable "$tx" "$((ey + eh + 40))" "$tw" 60)
echo "figure: spread where the message stands $textSpread, below it $below"
awk -v t="$textSpread" -v b="$below" 'BEGIN { exit !(t > 0.02 && b < 0.005) }' \
    || fail "the tab does not show one message alone without a server"
clickAt fillsTab
downloadUntil "" 60 || fail "the fills screen did not download after the library failed"
echo "downloaded: $(ls "$HOME/Downloads")"
shot fills-after-unreachable
stopApp

[ "$failures" -eq 0 ] && echo PASS || echo FAILED
exit $((failures > 0))
