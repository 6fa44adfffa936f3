#!/usr/bin/env bash
# The real product end to end: the built standalone app on a virtual display of its own,
# a dummy JACK server as its sound card, a new HOME. A starter loop loads and its fills
# are built; the native strip shows the export; the page's Download button writes the WAV
# into Downloads, and into a full Downloads folder (a small tmpfs, as root) writes nothing
# and says so in the strip; a dropped MP3 loop gives the onsets of its WAV original; a theme
# chosen in one run is the theme of the next, whose web view starts in its colour; the view's
# disk cache is under ~/.cache; then a drum loop played into the app's input is captured with
# the page's capture button and loaded.
# The page is read through WebKit's remote inspector and clicked like a user would.
#
#   product-check.sh <standalone binary> <output folder> [<folder for copies of the screenshots>]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${QUORLIN_ON_VIRTUAL_DISPLAY:-}" ]; then
    QUORLIN_ON_VIRTUAL_DISPLAY=1 exec bash "$here/../support/virtual-display.sh" 1600x1200x24 -- bash "$0" "$@"
fi
source "$here/../support/standalone-lib.sh"

app=$1 out=$2 copies=${3:-}
mkdir -p "$out" ${copies:+"$copies"}
rm -f "$out"/product-*.png ${copies:+"$copies"/product-*.png}

scratch=$(mktemp -d)
appPid="" fullMount=""
cleanUp() {
    [ -n "$appPid" ] && kill -KILL "$appPid" 2>/dev/null
    [ -n "$fullMount" ] && umount "$fullMount"
    stopPlayer
    stopDummyJack
    rm -rf "$scratch"
}
trap cleanUp EXIT

newUserHome "$scratch"
downloads=$HOME/Downloads
port=$(freePort)
export WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:$port
export QUORLIN_BRIDGE_TRACE=$scratch/bridge-trace.txt

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
giveUp() {
    fail "$@"
    shot product-failed
    for log in "$scratch"/app*.log; do [ -f "$log" ] && tail -n 20 "$log"; done
    echo FAILED
    exit 1
}

page() { /usr/bin/python3 "$here/../support/page_inspector.py" "$port" "$@"; }
statusLine() { page eval "document.querySelector('[role=status]')?.textContent" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin))'; }
builtCount() { page eval "document.querySelector('[data-built-count]')?.getAttribute('data-built-count')" | tr -d '"'; }

shot() { # shot <name>: the screen as it is, into the output folder (and the copies' folder)
    import -window root "$out/$1.png"
    [ -n "$copies" ] && cp "$out/$1.png" "$copies/"
}

view=()
findView() { read -r -a view < <(/usr/bin/python3 "$here/../support/embedded_view.py" "$window"); }

clickOn() { # clickOn <script giving an element of the page>: scrolled to, as a user would, and clicked in its middle
    # once it takes clicks: enabled, and the element the page finds at that point.
    local at
    at=$(page wait 10 "(() => { const e = ($1); if (!e || e.disabled) return null;
        e.scrollIntoView({ block: 'center' }); const r = e.getBoundingClientRect();
        const x = Math.round(r.x + r.width / 2), y = Math.round(r.y + r.height / 2);
        return e.contains(document.elementFromPoint(x, y)) ? [x, y] : null; })()") || return 1
    read -r x y < <(tr -d '[],' <<< "$at")
    xdotool mousemove $((view[0] + x)) $((view[1] + y)) click 1
}

stripInk() { # stripInk <screenshot> <crop> <colour> <fuzz>: crops the native strip below the view; prints the width of its text in that colour
    convert "$1" -crop "${view[2]}x34+${view[0]}+$((view[1] + view[3]))" +repage "$2"
    convert "$2" -fuzz "$4" -fill white -opaque "$3" -fill black +opaque white -trim -format '%w' info: 2>/dev/null
}
stripGold() { stripInk "$1" "$2" '#e0a43b' 18%; }

startApp() { # startApp <run>
    "$app" > "$scratch/app$1.log" 2>&1 &
    appPid=$!
    waitFor 30 windowShown || giveUp "no window titled Quorlin was shown (run $1)"
    waitFor 30 eval 'findView; [ ${#view[@]} -eq 6 ]' || giveUp "no web view embedded in the window (run $1)"
    page wait 30 "!!document.querySelector('[role=status]')" > /dev/null || giveUp "the page did not show its header (run $1)"
    # The view is embedded before the window lays it out; clicks and crops need its final place.
    waitFor 30 viewFillsPage || giveUp "the web view was never laid out in its window (run $1): ${view[*]}"
}

viewFillsPage() { # the embedded view fills the window it is embedded in, and its page is as large
    findView
    [ ${#view[@]} -eq 6 ] && [ "${view[2]}x${view[3]}" = "${view[4]}x${view[5]}" ] \
        && [ "$(page eval "innerWidth + 'x' + innerHeight" | tr -d '"')" = "${view[2]}x${view[3]}" ]
}

quitApp() { # closed the way a window manager closes it
    /usr/bin/python3 "$here/close-window.py" "$window" || fail "could not ask the window to close"
    waitFor 20 eval '! running $appPid' || giveUp "the app did not quit when its window was closed"
    wait "$appPid"; local status=$?
    appPid=""
    [ $status -eq 0 ] || fail "the app exited with status $status"
}

starterLoaded() { # waits for the starter loop and all its fills; sets starterBpm
    local status
    page wait 60 "/ BPM — or capture your own track$/.test(document.querySelector('[role=status]')?.textContent ?? '')" > /dev/null \
        || giveUp "no starter loop loaded; status: $(statusLine)"
    status=$(statusLine)
    echo "status: $status"
    starterBpm=$(sed -nE 's/.* · ([0-9]+) BPM — .*/\1/p' <<< "$status")
    page wait 60 "document.querySelector('[data-built-count]')?.getAttribute('data-built-count') === '72'" > /dev/null \
        || fail "the starter loop's fills were not all built: $(builtCount)"
}

dropFile() { # dropFile <file> <type>: dropped on the fills screen the way the page receives a drop
    # The inspector takes messages of limited size: the bytes go over in pieces.
    page eval "window.__dropped = ''" > /dev/null
    base64 -w 60000 "$1" | while read -r piece; do
        page eval "window.__dropped += '$piece'" > /dev/null || return 1
    done
    page eval "(() => { const bytes = Uint8Array.from(atob(window.__dropped), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], '$(basename "$1")', { type: '$2' }));
      const panel = document.querySelector('[data-testid=fills-panel]');
      for (const type of ['dragenter', 'dragover', 'drop'])
        panel.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
      return true; })()" > /dev/null
}

exportHandedOver() { # exportHandedOver <start of a name>: the last export the page handed to the shell is named so
    awk -F '\t' -v name="$1" '$1 ~ / exportState$/ { last = $2; size = $3 }
        END { exit !(index(last, name) == 1 && size > 0) }' "$QUORLIN_BRIDGE_TRACE" 2>/dev/null
}

downloadOf() { # downloadOf <loop file>: its export, downloaded with the page's button; sets downloaded
    local name stem
    downloaded=""
    name=$(basename "$1")
    stem=${name%.*}
    # The previous loop's fills and export stay on screen until the new loop's first batch
    # replaces them: wait for the dropped loop's own export and for all of its fills.
    waitFor 60 exportHandedOver "$stem - " || { fail "the dropped $name was not loaded: no export of it was handed over"; return 1; }
    page wait 60 "document.querySelector('[data-testid=fills-panel]')?.getAttribute('data-built-for') === '$name'
        && document.querySelector('[data-built-count]')?.getAttribute('data-built-count') === '72'" > /dev/null \
        || { fail "the dropped $name's fills were not all built: $(builtCount)"; return 1; }
    clickOn "document.querySelector('button[aria-label=Download]')" || { fail "the Download button took no click for $name"; return 1; }
    waitFor 10 eval 'ls "$downloads/$stem - "*.wav' || { fail "no download of $name"; return 1; }
    downloaded=$(ls "$downloads/$stem - "*.wav | head -n 1)
}

onsets() { aubioonset -i "$1" -B 1024 -H 256 2>/dev/null | awk -v bar="$2" '$1 < bar - 0.05'; }

/usr/bin/python3 "$here/close-window.py" --intern || giveUp "could not reach the X server"
startDummyJack "$scratch/jackd.log" || { cat "$scratch/jackd.log"; giveUp "the dummy JACK server did not start"; }
shoot=$scratch/screen.png

echo "== first run: a starter loop, its export in the strip and in Downloads, a theme"
# A disk cache that an earlier version left in the profile goes; the view caches beside the
# desktop's other caches.
oldCache=$HOME/.local/share/Ostwick/Quorlin/cache
mkdir -p "$oldCache/WebKitCache" && touch "$oldCache/WebKitCache/left"
startApp 1
shot product-1-first-paint
import -window root "$shoot"
idleGold=$(stripGold "$shoot" "$scratch/strip-idle.png")
# A quick start can hand the starter's export over before the screen is taken; only a strip
# taken with no export handed over yet must be plain.
if awk -F '\t' '$1 ~ / exportState$/ { found = 1 } END { exit !found }' "$QUORLIN_BRIDGE_TRACE" 2>/dev/null; then
    echo "the starter's export came before the first screen; its strip is not checked as plain"
else
    [ "${idleGold:-0}" -lt 20 ] || fail "the strip shows gold text before any export: ${idleGold} px"
fi

# The tour opens on a first start; it goes the way a user sends it.
page wait 10 "!!document.querySelector('[role=dialog]')" > /dev/null || fail "the tour did not open on the first start"
clickOn "[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Skip')" || fail "no Skip button in the tour"
page wait 5 "!document.querySelector('[role=dialog]')" > /dev/null || fail "the tour did not close"

starterLoaded

# The engine's workers are the page's own script started again; a view that refused them would
# fall back to the page's main thread without a word, so this asks the view itself.
page eval "(() => { const w = new Worker(document.querySelector('script[type=module]').src, { type: 'module' });
    w.onmessage = (e) => { window.engineWorkerCheck = e.data && e.data.ready === true ? 'ready' : 'odd answer'; w.terminate(); };
    w.onerror = (e) => { window.engineWorkerCheck = 'error: ' + e.message; }; return true; })()" > /dev/null
workerCheck=$(page wait 20 "window.engineWorkerCheck" | tr -d '"')
[ "$workerCheck" = ready ] && echo "engine worker: ready" || fail "no engine worker started in the web view: ${workerCheck:-no answer}"

waitFor 10 eval 'import -window root "$shoot"; [ "$(stripGold "$shoot" "$scratch/strip-starter.png")" -gt 250 ]' \
    || fail "the native strip does not show the export: gold text $(stripGold "$shoot" "$scratch/strip-starter.png") px wide"
echo "strip: gold text $(stripGold "$shoot" "$scratch/strip-starter.png") px wide"
cp "$scratch/strip-starter.png" "$out/product-2-strip.png"
shot product-2-starter-fills

clickOn "document.querySelector('button[aria-label=Download]')" || fail "no Download button"
waitFor 10 eval 'ls "$downloads"/*.wav' || fail "the Download button wrote no WAV into $downloads"
download=$(ls "$downloads"/*.wav 2>/dev/null | head -n 1)
if [ -n "$download" ]; then
    seconds=$(soxi -D "$download")
    echo "downloaded: ${download#"$HOME"/} ($(soxi -c "$download") channels, $(soxi -r "$download") Hz, $seconds s)"
    awk -v s="$seconds" -v b="$starterBpm" 'BEGIN { exit !(b > 0 && (s - 480 / b) ^ 2 < 0.002 ^ 2) }' \
        || fail "the download lasts $seconds s, not two bars at $starterBpm BPM"
    sox "$download" -n stat 2>&1 | awk '/Maximum amplitude/ { exit !($3 > 0.05) }' || fail "the download is silent"
fi
shot product-3-downloaded

# A Downloads folder without room for the export: the download fails whole, the file already
# there stays as it was, nothing is left beside it, and the strip says so.
downloadIntoAFullFolder() {
    local full=$scratch/full-downloads before
    if [ "$(id -u)" -ne 0 ]; then echo "SKIP: a full Downloads folder: mounting one needs root"; return; fi
    mkdir -p "$full"
    if ! mount -t tmpfs -o size=256k quorlin-full "$full" 2> "$scratch/mount.log"; then
        echo "SKIP: a full Downloads folder: no tmpfs could be mounted: $(cat "$scratch/mount.log")"; return
    fi
    fullMount=$full
    head -c 200000 /dev/urandom > "$full/kept.wav"
    before=$(md5sum < "$full/kept.wav")
    mkdir -p "$HOME/.config"
    echo "XDG_DOWNLOAD_DIR=\"$full\"" > "$HOME/.config/user-dirs.dirs"
    clickOn "document.querySelector('button[aria-label=Download]')" || fail "no Download button"
    # The text stays 6 s from when the failure is known; a loaded machine can take longer than
    # that to get the click through, so the cap is longer than the text's life.
    waitFor 30 eval 'import -window root "$shoot"; [ "$(stripInk "$shoot" "$scratch/strip-full.png" "#e5654b" 10%)" -gt 200 ]' \
        || fail "the strip does not say that the download into a full folder failed"
    echo "full Downloads folder: the strip's failure text $(stripInk "$shoot" "$scratch/strip-full.png" "#e5654b" 10%) px wide"
    cp "$scratch/strip-full.png" "$out/product-3-full-disk-strip.png"
    shot product-3-full-disk
    [ "$(ls -A "$full")" = kept.wav ] || fail "the failed download left files in the full folder: $(ls -lA "$full" | tail -n +2)"
    [ "$(md5sum < "$full/kept.wav")" = "$before" ] || fail "the file already in the full folder was changed"
    rm "$HOME/.config/user-dirs.dirs"
    umount "$full" && fullMount=""
}
downloadIntoAFullFolder

# The page trims the encoder delay that this web view keeps in a decoded MP3 (23 ms at 48 kHz):
# without that, every onset of the MP3's export would come that much later than the WAV's.
# Only the phrase's first bar is compared: it is the loop's own audio, the fill is built anew.
bash "$here/../support/make-drum-loop.sh" "$scratch/loop-wav.wav" 120 2
ffmpeg -v error -i "$scratch/loop-wav.wav" -c:a libmp3lame -b:a 192k "$scratch/loop-mp3.mp3"
dropFile "$scratch/loop-wav.wav" audio/wav
downloadOf "$scratch/loop-wav.wav"
fromWav=$downloaded
dropFile "$scratch/loop-mp3.mp3" audio/mpeg
downloadOf "$scratch/loop-mp3.mp3"
fromMp3=$downloaded
if [ -n "$fromWav" ] && [ -n "$fromMp3" ]; then
    shift=$(paste <(onsets "$fromWav" 2) <(onsets "$fromMp3" 2) | awk '
        NF != 2 { print "different counts"; exit }
        { d = ($2 - $1) * 1000; if (d < 0) d = -d; if (d > most) most = d; n++ }
        END { if (n) printf "%d onsets, at most %.1f ms apart", n, most }')
    echo "dropped MP3 against its WAV original: $shift"
    [[ $shift =~ at\ most\ ([0-9.]+)\ ms ]] && awk -v d="${BASH_REMATCH[1]}" 'BEGIN { exit !(d <= 6) }' \
        || fail "the dropped MP3's onsets are not those of its WAV original: $shift"
fi
shot product-3-dropped-mp3

clickOn "document.querySelector('button[aria-label=\"Theme settings\"]')" || fail "no theme button"
page wait 5 "!!document.querySelector('[role=menu][aria-label=Theme]')" > /dev/null || fail "the theme menu did not open"
clickOn "[...document.querySelectorAll('[role=menu] button')].find((b) => b.textContent.includes('Aurora'))" || fail "no Aurora row"
page wait 5 "document.documentElement.dataset.theme === 'aurora'" > /dev/null || fail "choosing Aurora did not apply it"
shot product-4-aurora
quitApp
[ ! -e "$oldCache" ] || fail "the cache an earlier version left in the profile is still there"
[ -d "$HOME/.cache/Ostwick/Quorlin/WebKitCache" ] || fail "the web view keeps no disk cache under ~/.cache/Ostwick/Quorlin"
grep -qx 'rgb(10,14,26)' "$HOME/.local/share/Ostwick/Quorlin/theme-colour" 2>/dev/null \
    || fail "the web view did not keep Aurora's background for the next window's first frame"

pageBackground() { # the colour of the page's margin beside the header, as "r,g,b"
    import -window root "$shoot"
    convert "$shoot" -crop "1x1+$((view[0] + 4))+$((view[1] + view[3] / 2))" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}

echo "== second run: the theme kept; a drum loop captured from the app's input"
startApp 2
page wait 10 "document.documentElement.dataset.theme" > /dev/null
theme=$(page eval "document.documentElement.dataset.theme" | tr -d '"')
[ "$theme" = aurora ] || fail "the second run is in the theme \"$theme\", not aurora"
background=$(pageBackground)
echo "theme: $theme, page background $background"
[ "$background" = 10,14,26 ] || fail "the page is not drawn in Aurora's background: $background"
page eval "!document.querySelector('[role=dialog]')" | grep -q true || fail "the tour opened again though it was skipped"
starterLoaded
shot product-5-second-run

# A bar at 120 BPM played over and over: ten seconds of it hold a loop of four bars.
bash "$here/../support/make-drum-loop.sh" "$scratch/drums.wav" 120 1
playIntoApp "$scratch/drums.wav" "$scratch/player.log" || giveUp "could not play into the app's input: $(cat "$scratch/player.log")"
captureButton="[...document.querySelectorAll('header button')].find((b) => /Capture track|Stop \\(/.test(b.textContent))"
clickOn "$captureButton" || giveUp "no capture button"
page wait 15 "/^listening/.test(document.querySelector('[role=status]')?.textContent ?? '')" > /dev/null || fail "the capture did not start"
sleep 10
shot product-6-capturing
label=$(page eval "($captureButton)?.textContent")
[[ $label == *Stop* ]] || fail "the capture button reads $label while capturing"
clickOn "$captureButton"
stopPlayer
page wait 60 "/^captured · /.test(document.querySelector('[role=status]')?.textContent ?? '')" > /dev/null || fail "the capture was not loaded"
status=$(statusLine)
echo "status: $status"
[[ $status =~ ^captured\ ·\ [0-9]+\ bars\ at\ (119|120|121)\ BPM$ ]] || fail "the capture was not read as a loop at 120 BPM: $status"
page wait 60 "document.querySelector('[data-testid=fills-panel]')?.getAttribute('data-built-for')?.startsWith('DAW capture 1')
    && document.querySelector('[data-built-count]')?.getAttribute('data-built-count') === '72'" > /dev/null \
    || fail "the captured loop's fills were not all built: $(builtCount)"
page eval "document.querySelector('[data-testid=fills-panel]')?.textContent.includes('DAW capture 1')" | grep -q true \
    || fail "the fills screen does not show the captured loop"
waitFor 10 eval 'import -window root "$shoot"; stripGold "$shoot" "$scratch/strip-capture.png" > /dev/null; [ "$(compare -metric AE "$scratch/strip-starter.png" "$scratch/strip-capture.png" null: 2>&1)" -gt 0 ]' \
    || fail "the native strip still shows the starter loop's export"
cp "$scratch/strip-capture.png" "$out/product-7-strip.png"
shot product-7-captured
quitApp

[ "$failures" -eq 0 ] && echo PASS || echo FAILED
exit $((failures > 0))
