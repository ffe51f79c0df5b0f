#!/usr/bin/env bash
# The game's sounds, synthesised with sox and spoken by festival, into the asset folder $1.
# Each sound is one make_* function below. A sound is made again only when its function, the
# shared helpers or the tools' versions change: a stamp beside the asset folder keeps what it was made from.
# Everything is mono 44.1 kHz; effects go to 64 kbps mp3, the music to an average 40 kbps (it is low-passed
# at 7 kHz, below lame's 10 kHz cut at 40 kbps, so nothing heard is lost, and it is the biggest file a
# phone keeps offline).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
. "$here/../lib.sh"
out=${1:?usage: build.sh OUT}
mkdir -p "$out"
out=$(cd "$out" && pwd)
# stamps live beside the asset folder, so that it holds nothing but the game's files
stamps="$(dirname "$out")/sounds-cache/stamps"
mkdir -p "$stamps"

need_pkg sox sox libsox-fmt-all
# sox without its mp3 format cannot read back what lame writes (the asset test does)
sox -h 2>/dev/null | grep -qw mp3 || need_pkg /nonexistent/sox-mp3 libsox-fmt-mp3
need_pkg lame lame
need_pkg text2wave festival festvox-us-slt-hts
need_pkg ffmpeg ffmpeg
[ -d /usr/share/festival/voices/us/cmu_us_slt_arctic_hts ] || need_pkg /nonexistent/slt festvox-us-slt-hts

# sox picks its dither noise at random unless told to repeat itself (-R): same input, same bytes.
# -V1 keeps the harmless warnings (a trim past a short sound's end) out of the build log.
export SOX_OPTS="-R -V1"
rate=44100
# Every effect and praise is brought to this one loudness (EBU R128 integrated, LUFS), so that
# none stands out: a wrong answer is never louder than a praise. The spoken words use it too.
loud=-20
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- helpers ------------------------------------------------------------------------------

# tone FILE SECONDS "TYPE:FREQ:WEIGHT ..." [EFFECT...] : a mono float WAV at the game's rate,
# the weighted sum of the partials (one synth channel each, remixed into one), then the effects.
# A noise partial has no frequency: "pinknoise::1".
tone() {
    local file=$1 len=$2 spec=$3; shift 3
    local synth=() weights="" n=0 p type freq weight
    for p in $spec; do
        IFS=: read -r type freq weight <<<"$p"
        synth+=("$type")
        if [ -n "$freq" ]; then synth+=("$freq"); fi
        n=$((n + 1))
        weights+="${weights:+,}${n}v${weight:-1}"
    done
    sox -r "$rate" -c "$n" -n -c 1 -e floating-point -b 32 "$file" synth "$len" "${synth[@]}" remix "$weights" gain -6 "$@"
}

# mix OUT IN... : sums the inputs, each scaled by 1/n so that nothing clips; their levels
# relative to each other stay as made, and the finished sound is normalised.
mix() {
    local out=$1; shift
    if [ $# -eq 1 ]; then cp "$1" "$out"; else sox -m "$@" -e floating-point -b 32 "$out"; fi
}

# note_hz NAME : frequency of a note such as C5 or F#4 (A4 = 440 Hz).
note_hz() {
    awk -v n="$1" 'BEGIN {
        split("C C# D D# E F F# G G# A A# B", names, " ")
        letter = substr(n, 1, length(n) - 1); octave = substr(n, length(n)) + 0
        for (i = 1; i <= 12; i++) if (names[i] == letter) semis = i - 10
        printf "%.3f", 440 * 2 ^ ((semis + (octave - 4) * 12) / 12)
    }'
}

# finish_effect IN NAME : trims to at most 2 s, fades the very end, brings it to the shared
# loudness and encodes 64 kbps mono mp3.
finish_effect() {
    local in=$1 name=$2
    sox "$in" -e floating-point -b 32 "$work/trimmed.wav" trim 0 1.95 fade t 0 -0 0.02
    encode_at_loudness "$work/trimmed.wav" "$name"
}

# encode_at_loudness WAV NAME : 64 kbps mp3 at the shared loudness, measured on the encoded file:
# the encoder drops the highest partials (a tick, the hiss of an "s"), which count in the
# loudness, so a bright sound is corrected once after a first encoding.
encode_at_loudness() {
    local in=$1 name=$2 level adj
    normalise_loudness "$in" "$work/final.wav" "$loud"
    encode "$work/final.wav" "$name" 64
    level=$(loudness "$out/$name")
    adj=$(awk -v t="$loud" -v l="$level" 'BEGIN { a = t - l; if (a > 3) a = 3; printf "%.2f", a }')
    if awk -v a="$adj" 'BEGIN { exit !(a > 0.5 || a < -0.5) }'; then
        if awk -v a="$adj" 'BEGIN { exit !(a > 0) }'; then
            sox "$work/final.wav" "$work/final2.wav" gain -l "$adj"
        else
            sox "$work/final.wav" "$work/final2.wav" gain "$adj"
        fi
        encode "$work/final2.wav" "$name" 64
    fi
}

# encode WAV NAME KBPS : constant bit rate mono mp3 at 44.1 kHz. lame writes its Info tag with
# the encoder delay and padding, which a gapless decoder uses to play exactly the samples given.
encode() {
    lame --quiet -m m -b "$3" --resample 44.1 -q 2 "$1" "$out/$2.tmp"
    mv "$out/$2.tmp" "$out/$2"
}

# ---- effects ------------------------------------------------------------------------------

# A soft rising "pop" with a tiny click: the friendly tap of every button.
make_tap() {
    tone "$work/a.wav" 0.09 "sine:620-1250:1" fade q 0.002 0.09 0.07
    tone "$work/b.wav" 0.09 "sine:1240-2500:1" fade q 0.002 0.06 0.05 vol 0.25
    tone "$work/c.wav" 0.004 "whitenoise::1" fade h 0 0.004 0.004 vol 0.3
    mix "$work/tap.wav" "$work/a.wav" "$work/b.wav" "$work/c.wav"
    sox "$work/tap.wav" "$work/tap2.wav" lowpass 6000 pad 0 0.05
    finish_effect "$work/tap2.wav" "tap button.mp3"
}

# Sparkle: a bright C6-E6-G6-C7 arpeggio of bell tones with a shimmer of reverb.
make_sparkle() {
    local i=0 f hz parts=()
    for f in C6 E6 G6 C7 E7; do
        hz=$(note_hz "$f")
        tone "$work/n$i.wav" 0.5 "sine:$hz:0.75 sine:$(awk -v h="$hz" 'BEGIN{print h*2.76}'):0.25" \
            fade q 0.003 0.5 0.45 vol 0.5 pad "$(awk -v i=$i 'BEGIN{print i*0.07}')"
        parts+=("$work/n$i.wav")
        i=$((i + 1))
    done
    mix "$work/sp.wav" "${parts[@]}"
    sox "$work/sp.wav" "$work/sp2.wav" highpass 500 reverb 40 50 60 100 10 pad 0 0.2
    finish_effect "$work/sp2.wav" "particle 2.mp3"
}

# Not quite: two low, round "bop bop" notes falling a little. Gentle, never a harsh buzzer.
make_wrong() {
    tone "$work/w1.wav" 0.16 "square:233:0.5 square:236:0.5" fade q 0.01 0.16 0.08
    tone "$work/w2.wav" 0.22 "square:196:0.5 square:199:0.5" fade q 0.01 0.22 0.14 pad 0.17
    mix "$work/w.wav" "$work/w1.wav" "$work/w2.wav"
    sox "$work/w.wav" "$work/w2b.wav" lowpass 700 lowpass 900 pad 0 0.05
    finish_effect "$work/w2b.wav" "Wrong_tap.mp3"
}

# Card flip: a short swish of band-passed pink noise, then a light paper tick.
make_flip() {
    tone "$work/f1.wav" 0.14 "pinknoise::1" fade q 0.03 0.14 0.1
    sox "$work/f1.wav" "$work/f1b.wav" sinc 900-5000 bandpass 2500 1.5q
    tone "$work/f2.wav" 0.012 "whitenoise::1" fade h 0 0.012 0.011 vol 0.5 pad 0.12
    sox "$work/f2.wav" "$work/f2b.wav" highpass 2000
    mix "$work/f.wav" "$work/f1b.wav" "$work/f2b.wav"
    sox "$work/f.wav" "$work/fb.wav" pad 0 0.05
    finish_effect "$work/fb.wav" "flip_card.mp3"
}

# A short, bright fanfare: three rising notes and a held major chord.
make_done() {
    local parts=() i=0 n hz start len
    # brass-like voice: a square and a saw an octave apart, softened by a low-pass later
    for n in "G4 0.00 0.16" "C5 0.16 0.16" "E5 0.32 0.16" "G5 0.48 1.0" "E5 0.48 1.0" "C5 0.48 1.0" "C4 0.48 1.0"; do
        read -r name start len <<<"$n"
        hz=$(note_hz "$name")
        tone "$work/d$i.wav" "$len" "square:$hz:0.35 sawtooth:$hz:0.35 triangle:$(awk -v h="$hz" 'BEGIN{print h*2}'):0.3" \
            fade q 0.015 "$len" "$(awk -v l="$len" 'BEGIN{print l*0.6}')" vol 0.3 pad "$start"
        parts+=("$work/d$i.wav")
        i=$((i + 1))
    done
    mix "$work/d.wav" "${parts[@]}"
    sox "$work/d.wav" "$work/d2.wav" lowpass 3200 tremolo 6 20 reverb 30 50 70 pad 0 0.2
    finish_effect "$work/d2.wav" "done.mp3"
}

# Applause: forty claps from a small crowd, each a short band-passed noise burst at its own
# pitch, at fixed pseudo-random times that thin out towards the end.
make_clapping() {
    local parts=() i t centre
    while read -r i t centre; do
        tone "$work/c$i.wav" 0.05 "whitenoise::1" fade q 0 0.05 0.045
        sox "$work/c$i.wav" "$work/cb$i.wav" bandpass "$centre" 1.2q gain -3 pad "$t"
        parts+=("$work/cb$i.wav")
    done < <(awk 'BEGIN {
        srand(11)
        for (i = 0; i < 90; i++) {
            t = rand() ^ 1.6 * 1.55           # more claps early, fewer as the crowd stops
            printf "%d %.4f %d\n", i, t, 700 + int(rand() * 1600)
        }
    }')
    mix "$work/cl.wav" "${parts[@]}"
    sox "$work/cl.wav" "$work/cl2.wav" reverb 25 50 40 fade q 0.02 1.8 0.5
    finish_effect "$work/cl2.wav" "clapping.mp3"
}

# ---- praises --------------------------------------------------------------------------------

# Seven spoken praises in festival's HTS voice (a natural US English female voice), a little
# slower and brighter for children (the hiss of an "s" tamed), with the silence trimmed. The voice
# keeps its own pitch: raised, it turned hard to make out (a recogniser heard 1 or 2 of the 7).
# espeak-ng was the other candidate: its formants are flat lines in a spectrogram and it sounds
# robotic next to this one.
praises=("Great job!" "Well done!" "Awesome!" "You did it!" "Super!" "Fantastic!" "Good work!")
make_praise() {
    local n=$1 text=${praises[$(($1 - 1))]}
    echo "$text" | text2wave -eval "(voice_cmu_us_slt_arctic_hts)" -o "$work/p.wav" >/dev/null 2>&1
    sox "$work/p.wav" -r "$rate" -e floating-point -b 32 "$work/p2.wav" \
        silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse \
        highpass 90 tempo -s 0.92 equalizer 3000 1.2q 3 equalizer 7500 1.5q -5 bass -3 200 \
        compand 0.01,0.2 -60,-60,-30,-18,0,-6 0 -90 0.05 reverb 12 50 30 pad 0.05 0.15
    encode_at_loudness "$work/p2.wav" "apprication_$n.mp3"
}

# ---- background music -------------------------------------------------------------------------

# A calm 40 s loop: soft plucked pentatonic melody, a warm pad and bass on C - Am - F - G, with
# birds chirping now and then. Seamless: the dry mix's ringing tail past 40 s is folded back onto
# its start, then three copies are put end to end, the reverb runs over all three and the middle
# copy is kept: its start already carries the reverb tail of its own end, so the last sample
# leads into the first as in an endless performance.
make_music() {
    # 12 bars of 4 beats in exactly 40 s (72 beats a minute); cut by samples, not by rounded seconds
    local bars=12 loop=40 loop_samples=$((40 * rate)) beat parts=() i=0
    beat=$(awk -v l=$loop -v n=$bars 'BEGIN{printf "%.9f", l/(4*n)}')
    local chords=("C3 E3 G3 C4" "A2 E3 A3 C4" "F2 C3 F3 A3" "G2 D3 G3 B3")
    # melody: per bar four beats, "-" is a rest; three passes with small changes
    local melody=(
        "E5 G5 A5 G5" "C6 A5 G5 -" "A5 C6 A5 G5" "G5 D5 E5 -"
        "E5 G5 A5 C6" "A5 G5 E5 -" "F5 A5 G5 E5" "D5 E5 G5 -"
        "G5 E5 D5 C5" "E5 A5 G5 -" "A5 G5 F5 A5" "G5 E5 D5 C5"
    )
    local bar note beatno hz start
    for ((bar = 0; bar < bars; bar++)); do
        read -r -a chord <<<"${chords[$((bar % 4))]}"
        start=$(awk -v b=$beat -v i=$bar 'BEGIN{printf "%.6f", b*4*i}')
        # pad: the chord, slow attack and release, overlapping into the next bar
        for note in "${chord[@]:1}"; do
            hz=$(note_hz "$note")
            tone "$work/m$i.wav" 4.2 "triangle:$hz:0.5 sine:$(awk -v h="$hz" 'BEGIN{print h*1.003}'):0.5" \
                fade h 1.2 4.2 1.6 vol 0.10 pad "$start"
            parts+=("$work/m$i.wav"); i=$((i + 1))
        done
        # bass on the first and third beat
        hz=$(note_hz "${chord[0]}")
        for beatno in 0 2; do
            tone "$work/m$i.wav" 1.6 "sine:$hz:1" fade q 0.02 1.6 1.2 vol 0.32 \
                pad "$(awk -v s="$start" -v b=$beat -v k=$beatno 'BEGIN{printf "%.6f", s+b*k}')"
            parts+=("$work/m$i.wav"); i=$((i + 1))
        done
        # melody plucks
        beatno=0
        for note in ${melody[$bar]}; do
            if [ "$note" != "-" ]; then
                hz=$(note_hz "$note")
                tone "$work/m$i.wav" 1.4 "pluck:$hz:1" fade q 0.005 1.4 1.0 vol 0.22 \
                    pad "$(awk -v s="$start" -v b=$beat -v k=$beatno 'BEGIN{printf "%.6f", s+b*k}')"
                parts+=("$work/m$i.wav"); i=$((i + 1))
            fi
            beatno=$((beatno + 1))
        done
    done
    # birds: little groups of chirps at fixed pseudo-random times
    local t n k f0 f1
    while read -r t n f0 f1; do
        for ((k = 0; k < n; k++)); do
            tone "$work/m$i.wav" 0.07 "sine:$f1-$f0:0.85 sine:$((f1 * 2))-$((f0 * 2)):0.15" fade q 0.005 0.07 0.04 vol 0.16 \
                pad "$(awk -v t="$t" -v k=$k 'BEGIN{printf "%.4f", t + k*0.11}')"
            parts+=("$work/m$i.wav"); i=$((i + 1))
        done
    done < <(awk -v len="$loop" 'BEGIN {
        srand(5)
        for (t = 1.5; t < len - 2; t += 2.5 + rand() * 4)
            printf "%.3f %d %d %d\n", t, 2 + int(rand() * 3), 3300 + int(rand() * 500), 4200 + int(rand() * 500)
    }')
    mix "$work/dry.wav" "${parts[@]}"
    # fold the ringing past the loop's end back onto its start
    sox "$work/dry.wav" "$work/head.wav" trim 0 "${loop_samples}s"
    sox "$work/dry.wav" "$work/tail.wav" trim "${loop_samples}s"
    mix "$work/folded.wav" "$work/head.wav" "$work/tail.wav"
    sox "$work/folded.wav" "$work/folded.wav" "$work/folded.wav" "$work/three.wav" \
        lowpass 7000 reverb 45 50 80 100 20
    sox "$work/three.wav" -b 16 "$work/final.wav" trim "${loop_samples}s" "${loop_samples}s" gain -n -9
    # At a constant 48 kbps lame's first frame is too small for its gapless tag, and without the
    # tag the loop gaps: an average bit rate gives the tag a frame of its own.
    lame --quiet -m m --abr 40 --resample 44.1 -q 2 "$work/final.wav" "$out/bg_sound_bird.mp3.tmp"
    mv "$out/bg_sound_bird.mp3.tmp" "$out/bg_sound_bird.mp3"
}

# ---- driver ---------------------------------------------------------------------------------

tools=$( (sox --version; lame --version | head -1; dpkg-query -W festival festvox-us-slt-hts ffmpeg 2>/dev/null
    echo "rate $rate sox options $SOX_OPTS loudness $loud") | tr '\n' ' ')
helpers=$(declare -f tone mix note_hz finish_effect encode encode_at_loudness loudness normalise_loudness)

# build NAME FUNCTION [ARGS...] : runs the function unless NAME's stamp is up to date.
build() {
    local name=$1; shift
    local stamp
    stamp=$(printf '%s\n%s\n%s\n%s\n' "$tools" "$helpers" "$(declare -f "$1")" "$*" "${praises[*]}" | sha256sum | cut -d' ' -f1)
    if [ -s "$out/$name" ] && [ "$(cat "$stamps/$name" 2>/dev/null)" = "$stamp" ]; then return 0; fi
    "$@"
    echo "$stamp" >"$stamps/$name"
}

build "tap button.mp3" make_tap
build "particle 2.mp3" make_sparkle
build "Wrong_tap.mp3" make_wrong
build "flip_card.mp3" make_flip
build "done.mp3" make_done
build "clapping.mp3" make_clapping
for n in 1 2 3 4 5 6 7; do build "apprication_$n.mp3" make_praise "$n"; done
build "bg_sound_bird.mp3" make_music
