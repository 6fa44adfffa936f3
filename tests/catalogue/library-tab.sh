#!/usr/bin/env bash
# The library tab of the built standalone app, clicked through as a user does on a virtual
# display with a dummy JACK server as its sound card:
#  - with ORREST_API_ROOT on our catalogue server: the grid comes from it, a release opens,
#    three auditions in a row play straight from it, each heard in the app's output on the JACK
#    server and silent again once paused, and "Fill this loop" loads the loop (an MP3 of a
#    starter loop) through the app's proxy into the fills screen, where the page's analysis
#    finds the onsets of the WAV original, and whose download then holds a file of that loop;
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
now() { date +%s.%N; }
lower=0 # how much lower the web view draws what lies below the header than Chromium does
clickAt() { # clickAt <name in the layout> [below-header]
    local x y
    read -r x y <<< "$(point "$1")"
    [ "${2:-}" = below-header ] && y=$((y + lower))
    /usr/bin/python3 "$here/click.py" $((view[0] + x)) $((view[1] + y)) || fail "could not click $1"
    clicked=$(now)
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
soundStarts() { # soundStarts <wav>: seconds into the recording where it first rises above silence
    sox "$1" "$scratch/sounding.wav" silence 1 0.002 1%
    awk -v whole="$(soxi -D "$1")" -v rest="$(soxi -D "$scratch/sounding.wav")" 'BEGIN { printf "%.3f", whole - rest }'
}
# Waits for states, not times: how soon the sound comes and goes is printed as a figure.
viewPorts() { outputPorts | grep -v '^Quorlin\.' | sort; } # the web view's, not the app's own
heard() { # heard <try>: the app's output rises above silence after the audition's click
    local until=$((SECONDS + 20)) sound
    # Each audition plays through an output of its own: recording starts once it is there.
    waitFor 10 eval '[ -n "$(comm -13 <(echo "$portsBefore") <(viewPorts))" ]' || echo "note: audition $1 opened no new output"
    while :; do
        sound=$(level "audition-$1")
        louder "$sound" && break
        [ $SECONDS -lt $until ] || { fail "audition $1 was not heard: RMS $sound"; return 1; }
    done
    # The recording's second ended as its file was last written. A recording that sounds from
    # its start shows only that the sound had come by then.
    awk -v e="$(stat -c %.9Y "$out/audition-$1.wav")" -v c="$clicked" -v o="$(soundStarts "$out/audition-$1.wav")" -v s="$sound" -v t="$1" \
        'BEGIN { printf "figure: audition %s heard %s%.2f s after its click (RMS %s)\n", t, o < 0.01 ? "at most " : "", e - 1 + o - c, s }'
}
hushed() { # hushed <try>: the app's output falls silent after the pause's click
    local until=$((SECONDS + 20)) sound
    while :; do
        sound=$(level "paused-$1")
        louder "$sound" || break
        [ $SECONDS -lt $until ] || { fail "audition $1 still sounds after its pause: RMS $sound"; return 1; }
    done
    # Silent all through the recorded second, so silent since its start at the latest.
    awk -v e="$(stat -c %.9Y "$out/paused-$1.wav")" -v c="$clicked" -v t="$1" \
        'BEGIN { printf "figure: audition %s silent at most %.2f s after its pause\n", t, e - 1 - c }'
}
auditionShows() { # auditionShows <symbol>: the first loop's audition button shows it
    page wait 10 "[...document.querySelectorAll('li')].find((l) => l.textContent.includes('Fill this loop'))
        ?.querySelector('button')?.textContent.trim() === '$1'" > /dev/null || fail "the audition button does not show $1"
}

[ -n "$jackPid" ] && silence=$(level before-audition) && echo "figure: the app's output before any audition, RMS $silence"
[ -n "$jackPid" ] && louder "$silence" && fail "the app's output is not silent before the audition: RMS $silence"
# Three auditions in a row, each heard, then silenced with the same button: every click
# loads the preview anew.
for try in 1 2 3; do
    portsBefore=$(viewPorts)
    clickAt audition below-header
    [ "$try" -gt 1 ] || waitFor 15 served '^GET /assets/[^/]+/preview-audio	.*AppleWebKit' || fail "the audition did not come from the catalogue server"
    auditionShows ⏸
    if [ -n "$jackPid" ]; then heard "$try"; else sleep 1; fi
    clickAt audition below-header
    auditionShows ▶
    [ -z "$jackPid" ] || hushed "$try"
done
asset=$(requests | sed -nE 's#^GET /assets/([^/]+)/preview-audio	.*AppleWebKit.*#\1#p' | head -n 1)
echo "audition of $asset"

# What the page's analysis finds in the picked loop: its mono mix as the page hands it to its
# analysis worker, and that worker's onsets. Recorded from the next such job on.
page eval "(() => {
    const post = Worker.prototype.postMessage;
    window.pickedOnsets = [];
    Worker.prototype.postMessage = function (message, ...rest) {
        if (message?.name === 'onsets') {
            const { audio } = message.args;
            const loop = { sampleRate: audio.sampleRate, length: audio.mono.length };
            const answered = (event) => {
                if (event.data?.id !== message.id) return;
                this.removeEventListener('message', answered);
                window.pickedOnsets.push({ ...loop, onsets: event.data.result?.found.onsets.map((o) => o.time) });
            };
            this.addEventListener('message', answered);
        }
        return post.call(this, message, ...rest);
    };
    return true; })()" > /dev/null || fail "could not watch the page's analysis"
clickAt pick below-header
proxied() { requests | grep -E "^GET /assets/$asset/preview-audio	" | grep -qv AppleWebKit; }
waitFor 15 proxied || fail "the picked loop was not fetched through the app's proxy"
{ read -r title; read -r original; } < <(python3 - "${root}releases/101" "$asset" <<'NAME'
import json, sys, urllib.parse, urllib.request
assets = json.load(urllib.request.urlopen(sys.argv[1]))["assets"]
asset = next(a for a in assets if str(a["id"]) == urllib.parse.unquote(sys.argv[2]))
print(asset.get("title") or asset["filename"])
print(asset["filename"])
NAME
)
stem=$(sed -E 's/[^A-Za-z0-9_ -]//g; s/^ +| +$//g' <<< "${title%.*}") # as the export names its file
echo "picked $title, an MP3 of $original"

# The preview is an MP3 of a starter loop: decoded on a file's road, encoder gap cut, its onsets
# are the WAV original's, within two analysis frames. The original is the page's own asset,
# decoded as it is, mixed to mono as the page mixes and analysed by a worker of the same script.
page wait 60 "window.pickedOnsets?.length > 0" > /dev/null || fail "the page's analysis never saw the picked loop"
page eval "(async () => {
    const picked = window.pickedOnsets[0];
    const rate = picked.sampleRate;
    const bytes = await (await fetch('assets/$original')).arrayBuffer();
    const wav = await new OfflineAudioContext(2, 1, rate).decodeAudioData(bytes);
    const length = Math.min(picked.length, wav.length);
    const channels = Array.from({ length: wav.numberOfChannels }, (_, c) => wav.getChannelData(c));
    const mono = new Float32Array(length);
    for (let i = 0; i < length; i++) {
        let sum = channels[0][i];
        for (let c = 1; c < channels.length; c++) sum = Math.fround(sum + channels[c][i]);
        mono[i] = sum / channels.length;
    }
    const worker = new Worker(document.querySelector('script[type=module]').src, { type: 'module' });
    worker.onmessage = (event) => {
        if (event.data.ready) return worker.postMessage({ id: 1, name: 'onsets', args: { audio: { sampleRate: rate, mono } } });
        worker.terminate();
        window.onsetCheck = { picked: picked.onsets, original: event.data.result?.found.onsets.map((o) => o.time) ?? event.data.error, frame: 256 / rate };
    };
    worker.onerror = (event) => { window.onsetCheck = { error: event.message }; };
})()" > /dev/null
onsets=$(page wait 60 "window.onsetCheck") || fail "the WAV original was not analysed in the page"
python3 - "$onsets" <<'ONSETS' || fail "the picked MP3's onsets are not those of its WAV original"
import json, sys
check = json.loads(sys.argv[1])
picked, original = check.get("picked"), check.get("original")
if not isinstance(picked, list) or not isinstance(original, list):
    sys.exit(f"no onsets to compare: {check}")
if len(picked) != len(original) or not picked:
    sys.exit(f"{len(picked)} onsets in the picked loop, {len(original)} in its WAV original")
apart = max(abs(a - b) for a, b in zip(picked, original))
print(f"figure: picked MP3 against its WAV original: {len(picked)} onsets, at most {apart * 1000:.1f} ms apart "
      f"(two analysis frames: {2 * check['frame'] * 1000:.1f} ms)")
sys.exit(0 if apart <= 2 * check["frame"] else "onsets further apart than two analysis frames")
ONSETS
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
