#!/usr/bin/env bash
# The real program plays the first level of Match the Spelling with right drops; the mix of
# what it logged must hold each of the five names it says (as the finger goes down and again on
# the join) 10 dB above everything else.
set -euo pipefail
program=$1 assets=$2 source=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
"$program" --headless --seed 1 --log --assets "$assets" --store "$work/store" \
    --script "$source/tools/audio/match_the_spelling_level.txt" 2>"$work/log.txt" >/dev/null
report=$(/usr/bin/python3 "$source/tools/audio/voice_mix.py" "$work/log.txt" --assets "$assets" \
    --min-db 10) || { echo "$report"; echo "a word stands less than 10 dB above the rest"; exit 1; }
echo "$report"
words=$(grep -o ' voice/word_[0-9]*' <<<"$report" | sort -u | wc -l)
if [ "$words" -ne 5 ]; then
    echo "expected the five names of the level, measured $words"
    exit 1
fi
