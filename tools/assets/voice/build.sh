#!/usr/bin/env bash
# The spoken words: every catalogue name, letter name, the numbers 1 to 18, "plus", "is", "find"
# and the games' spoken instructions, said by flite's rms voice into OUT/voice/ as mono mp3 at
# 32 kbit/s, 22.05 kHz. The catalogue's names, their short forms and how each is said come from
# the vocabulary table (vocabulary/en.tsv), the letters' from the alphabet
# (vocabulary/alphabet_en.tsv); words.tsv beside this script lists the other clips.
#
# A clip is made again only when what it says, how it is said, the sound chain or the tools
# change (a stamp per clip beside the asset folder); a build from scratch takes about half a
# minute on two cores.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
. "$here/../lib.sh"
out=${1:?usage: build.sh OUT}
mkdir -p "$out/voice"
out=$(cd "$out" && pwd)
stamps="$(dirname "$out")/voice-cache/stamps"
mkdir -p "$stamps"

need_pkg sox sox libsox-fmt-all
need_pkg lame lame
need_pkg ffmpeg ffmpeg
need_pkg python3 python3
need_pkg flite flite

export SOX_OPTS="-R -V1"
# The loudness of the praises and effects (tools/assets/sounds/build.sh), so a word and the praise
# after it sound alike in level.
loud=-20
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# How each kind of clip is said: flite's duration stretch (below 1 is quicker), the seconds of the
# voice's own lead-in and tail kept around it and the level (dBFS) that counts as voice for that
# (trim.py). A sum is said as five clips one after the other ("three | plus | four | is |
# seven"), so its words are said quicker and cut close, their faint ends let go; letters a little
# slower, which the recogniser check tells apart better; an instruction is a whole sentence, said
# a little quicker so that it stays short, and at a lower bit rate: a sentence is understood from
# its words, and the web's first visit has little room to spare.
manner() {
    case "$1" in
        number_* | plus | is) echo "0.5 0.01 0.06 -22 32" ;;
        letter_*) echo "1.2 0.07 0.07 -40 32" ;;
        instr_*) echo "0.8 0.07 0.07 -40 24" ;;
        *) echo "1 0.07 0.07 -40 32" ;;
    esac
}

# speak_clip NAME TEXT STRETCH LEAD TAIL LEVEL KBPS : flite's rms voice at 16 kHz, low rumble
# cut, the silence around the word cut down to the voice's own lead-in and tail (trim.py), a 5 ms
# fade-in and a fade-out over the kept tail (logarithmic: down 40 dB 30 ms before the end), so
# that no clip starts or stops while the voice still sounds (a click), at the shared loudness,
# 22.05 kHz mono mp3 at KBPS kbit/s constant bit rate (the game times a phrase by its clips'
# lengths, which it reads from the first frame's bit rate and the file size). Cutting a word
# closer than 0.07 s at -40 dBFS, or padding it with digital silence, takes the soft start of a
# "w" or the end of an "s" with it: the recogniser check lost several of the 325 names that way.
speak_clip() {
    local name=$1 text=$2 stretch=$3 lead=$4 tail=$5 level=$6 kbps=$7 tmp
    tmp=$(mktemp -d -p "$work")
    flite -voice rms --setf duration_stretch="$stretch" -t "$text" -o "$tmp/s.wav"
    sox "$tmp/s.wav" -b 16 "$tmp/h.wav" gain -n -3 highpass 70
    python3 "$here/trim.py" "$tmp/h.wav" "$tmp/t.wav" "$lead" "$tail" "$level"
    sox "$tmp/t.wav" -e floating-point -b 32 "$tmp/r.wav" rate 22050 \
        fade h 0.005 fade l 0 -0 "$tail"
    normalise_loudness "$tmp/r.wav" "$tmp/n.wav" "$loud"
    lame --quiet -m m -b "$kbps" --cbr --resample 22.05 -q 2 "$tmp/n.wav" "$out/voice/$name.tmp"
    mv "$out/voice/$name.tmp" "$out/voice/$name.mp3"
    rm -rf "$tmp"
}

tools=$( (sox --version; lame --version | head -1; ffmpeg -version | head -1
    flite --version | head -1; dpkg-query -W flite libflite1 2>/dev/null; echo "options $SOX_OPTS loudness $loud") | tr '\n' ' ')
chain=$(declare -f speak_clip loudness normalise_loudness; cat "$here/trim.py")

# The clips that are due: name, the text flite says and how.
due="$work/due.tsv"
: >"$due"
while IFS=$'\t' read -r name shown said; do
    case "$name" in '' | \#*) continue ;; esac
    text=${said:-$shown}
    how=$(manner "$name")
    stamp=$(printf '%s\n%s\n%s\n%s\n' "$tools" "$chain" "$text" "$how" | sha256sum | cut -d' ' -f1)
    if [ -s "$out/voice/$name.mp3" ] && [ "$(cat "$stamps/$name" 2>/dev/null)" = "$stamp" ]; then
        continue
    fi
    printf '%s\t%s\t%s\t%s\n' "$name" "$text" "$how" "$stamp" >>"$due"
done < <(python3 "$here/../../../vocabulary/vocabulary.py" && python3 "$here/../../../vocabulary/texts.py" &&
    cat "$here/words.tsv")

count=$(wc -l <"$due")
[ "$count" -eq 0 ] && exit 0
echo "voice: $count clips to speak" >&2

# flite's voices are compiled in, so a run per clip costs milliseconds: no batching needed.
export -f speak_clip loudness normalise_loudness
export out work loud here
cut -f1-3 "$due" | tr '\t' '\n' | xargs -d '\n' -n 3 -P 2 bash -c 'speak_clip "$1" "$2" $3' _
while IFS=$'\t' read -r name _ _ stamp; do
    [ -s "$out/voice/$name.mp3" ] || { echo "voice: $name was not made" >&2; exit 1; }
    echo "$stamp" >"$stamps/$name"
done <"$due"
