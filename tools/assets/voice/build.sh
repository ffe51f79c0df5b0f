#!/usr/bin/env bash
# The spoken words: every catalogue name, letter name, the numbers 1 to 18 and "plus", "is",
# "find", said by festival's HTS voice (the voice of the praises) into OUT/voice/ as mono mp3 at
# 32 kbit/s, 22.05 kHz. words.tsv beside this script is the list and the pronunciation table.
#
# A clip is made again only when what it says, the sound chain or the tools change (a stamp per
# clip beside the asset folder). festival speaks every clip that is due in one run per core, so
# a build from scratch takes well under a minute.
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
need_pkg text2wave festival festvox-us-slt-hts
[ -d /usr/share/festival/voices/us/cmu_us_slt_arctic_hts ] || need_pkg /nonexistent/slt festvox-us-slt-hts

export SOX_OPTS="-R -V1"
# The loudness of the praises and effects (tools/assets/sounds/build.sh), so a word and the praise
# after it sound alike in level.
loud=-20
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# finish_clip RAW NAME : festival's 32 kHz output, low rumble cut, the silence around the word cut
# down to 0.1 s of the voice's own lead-in and fade-out (trim.py), at the shared loudness,
# 22.05 kHz mono mp3 at 32 kbit/s constant bit rate. Cutting closer, or padding with digital
# silence, takes the soft start of a "w" or the end of an "s" with it: the recogniser check lost
# 9 of 325 names that way.
finish_clip() {
    local raw=$1 name=$2 tmp
    tmp=$(mktemp -d -p "$work")
    sox "$raw" -b 16 "$tmp/h.wav" gain -n -3 highpass 70
    python3 "$here/trim.py" "$tmp/h.wav" "$tmp/t.wav" 0.1
    sox "$tmp/t.wav" -e floating-point -b 32 "$tmp/r.wav" rate 22050
    normalise_loudness "$tmp/r.wav" "$tmp/n.wav" "$loud"
    lame --quiet -m m -b 32 --cbr --resample 22.05 -q 2 "$tmp/n.wav" "$out/voice/$name.tmp"
    mv "$out/voice/$name.tmp" "$out/voice/$name.mp3"
    rm -rf "$tmp"
}

tools=$( (sox --version; lame --version | head -1; ffmpeg -version | head -1
    dpkg-query -W festival festvox-us-slt-hts 2>/dev/null; echo "options $SOX_OPTS loudness $loud") | tr '\n' ' ')
chain=$(declare -f finish_clip loudness normalise_loudness; cat "$here/trim.py")

# The clips that are due: name and the text festival says.
due="$work/due.tsv"
: >"$due"
while IFS=$'\t' read -r name shown said; do
    case "$name" in '' | \#*) continue ;; esac
    text=${said:-$shown}
    stamp=$(printf '%s\n%s\n%s\n' "$tools" "$chain" "$text" | sha256sum | cut -d' ' -f1)
    if [ -s "$out/voice/$name.mp3" ] && [ "$(cat "$stamps/$name" 2>/dev/null)" = "$stamp" ]; then
        continue
    fi
    printf '%s\t%s\t%s\n' "$name" "$text" "$stamp" >>"$due"
done <"$here/words.tsv"

count=$(wc -l <"$due")
[ "$count" -eq 0 ] && exit 0
echo "voice: $count clips to speak" >&2

# One festival run per half of the list (the voice loads once per run, not once per word).
split -n l/2 -d "$due" "$work/part."
for part in "$work"/part.*; do
    awk -F'\t' -v dir="$work" '{
        gsub(/\\/, "", $2); gsub(/"/, "", $2)
        printf "(utt.save.wave (utt.synth (Utterance Text \"%s\")) \"%s/%s.raw.wav\" (quote riff))\n", $2, dir, $1
    }' "$part" | { echo "(voice_cmu_us_slt_arctic_hts)"; cat; } >"$part.scm"
    festival -b "$part.scm" >"$part.log" 2>&1 &
done
wait

export -f finish_clip loudness normalise_loudness
export out work loud here
cut -f1 "$due" | xargs -P 2 -I{} bash -c 'finish_clip "$work/{}.raw.wav" "{}"'
while IFS=$'\t' read -r name _ stamp; do
    [ -s "$out/voice/$name.mp3" ] || { echo "voice: $name was not made" >&2; exit 1; }
    echo "$stamp" >"$stamps/$name"
done <"$due"
