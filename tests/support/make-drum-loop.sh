#!/usr/bin/env bash
# Writes a drum loop of known tempo and length from recorded one-shots: kick on 1 and 3,
# snare on 2 and 4, closed hi-hat on every eighth; 48 kHz, stereo, 16-bit.
#
#   make-drum-loop.sh <out.wav> <bpm> <bars>
set -euo pipefail
out=$1 bpm=$2 bars=$3
samples=/usr/share/sonic-pi/samples
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

eighth=$(awk -v b="$bpm" 'BEGIN { printf "%.6f", 30 / b }')
barSeconds=$(awk -v b="$bpm" 'BEGIN { printf "%.6f", 240 / b }')
hits=()
hit() { # hit <sample> <eighth index> <gain>
    local file=$scratch/hit${#hits[@]}.wav
    sox "$samples/$1.flac" -r 48000 -c 2 -b 16 "$file" vol "$3" pad "$(awk -v e="$eighth" -v i="$2" 'BEGIN { print e * i }')"
    hits+=("$file")
}
for i in 0 1 2 3 4 5 6 7; do hit drum_cymbal_closed "$i" 0.35; done
for i in 0 4; do hit bd_haus "$i" 0.9; done
for i in 2 6; do hit sn_dolf "$i" 0.7; done

sox -V1 -m "${hits[@]}" "$scratch/bar.wav" trim 0 "$barSeconds" pad 0 "$barSeconds"
sox -V1 "$scratch/bar.wav" "$scratch/bar-exact.wav" trim 0 "$barSeconds"
sox "$scratch/bar-exact.wav" -b 16 "$out" repeat $((bars - 1))
