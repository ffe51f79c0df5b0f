# Shared helpers for the asset scripts: installing what a part needs.
# shellcheck shell=bash

# need_pkg CMD PACKAGE...: installs the Debian packages when CMD is missing.
need_pkg() {
    local cmd=$1; shift
    if command -v "$cmd" >/dev/null 2>&1; then return 0; fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
    echo "installing $* for $cmd" >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "$@" >/dev/null ||
        { $sudo apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "$@" >/dev/null; }
}

# loudness FILE: integrated loudness in LUFS (EBU R128, ffmpeg's ebur128 filter). A short sound
# is measured played four times over, so that the gating blocks of 400 ms see enough of it.
loudness() {
    ffmpeg -nostdin -nostats -hide_banner -stream_loop 3 -i "$1" -af ebur128 -f null - 2>&1 |
        awk '/Integrated loudness/ { summary = 1 } summary && $1 == "I:" { print $2; exit }'
}

# normalise_loudness IN OUT LUFS: OUT (16 bit) is IN brought to the loudness LUFS. The peak is
# set to -1 dBFS first, so the level is measured on the sound as it will be; a sound that must
# rise further goes through sox's limiter, by at most 3 dB (more would squash it audibly, and it
# then stays a little softer than the rest).
normalise_loudness() {
    local level adj
    sox "$1" -e floating-point -b 32 "$2.peak.wav" gain -n -1
    level=$(loudness "$2.peak.wav")
    adj=$(awk -v t="$3" -v l="$level" 'BEGIN { a = t - l; if (a > 3) a = 3; printf "%.2f", a }')
    # sox's limiter is only wanted (and only well-behaved) on the way up
    if awk -v a="$adj" 'BEGIN { exit !(a > 0) }'; then
        sox "$2.peak.wav" -b 16 "$2" gain -l "$adj"
    else
        sox "$2.peak.wav" -b 16 "$2" gain "$adj"
    fi
    rm -f "$2.peak.wav"
}
