#!/usr/bin/env bash
# Makes the catalogue pictures "small_%d.png" / "big_%d.png" (0..324), the letter pictures
# "alp_%s.png" (a..z) and a contact sheet of all small pictures for review.
#
# usage: build.sh OUT
#   OUT                     folder the PNGs go to
#   OUT/../contact_sheet.png  every small picture with its number and word
#   docs/pictures/catalogue.png, shape_levels.png  the same, and every Match the Shape level's shadows
#   OUT/../pictures-cache/  the SVG sources and stamps that keep reruns incremental
#
# Which picture shows which word is decided in vocabulary/en.tsv (its set and icon columns); drawings of our own are in drawn/,
# the letters in letters/ (made by make_letters.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
. "$here/../lib.sh"

if [ $# -ne 1 ]; then
    echo "usage: $0 OUT" >&2
    exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
top=$(dirname "$out")
cache=$top/pictures-cache
mkdir -p "$cache"

need_pkg rsvg-convert librsvg2-bin
need_pkg optipng optipng
need_pkg pngquant pngquant
need_pkg node nodejs npm

# The icon sets, at the versions package-lock.json pins.
if [ ! -f "$here/node_modules/.package-lock.json" ] ||
    [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi

renderer="$(rsvg-convert --version) / $(optipng -v | head -n 1) / pngquant $(pngquant --version) / $(sha256sum "$here/../shrink_png.sh" | cut -d' ' -f1)"
jobs=$cache/jobs.txt
node "$here/make_svgs.js" "$out" "$cache" "$renderer" >"$jobs"
count=$(wc -l <"$jobs")

if [ "$count" -gt 0 ]; then
    echo "pictures: rendering $count PNGs" >&2
    # One rsvg-convert per picture, as many at once as there are cores, then optipng for about a
    # fifth less size, then pngquant's palette where that is smaller still (shrink_png.sh); the
    # engine reads either kind as RGBA. None writes timestamps, so the same SVG gives the same bytes.
    # An out-of-date PNG is removed first, so a picture that fails to render cannot pass as done.
    shrink="$here/../shrink_png.sh" xargs -P "$(nproc)" -L 1 sh -c 'rm -f "$2"; rsvg-convert -w "$0" -h "$0" "$1" -o "$2.tmp.png" &&
        optipng -quiet -o2 -nc -nb -strip all "$2.tmp.png" && sh "$shrink" "$2.tmp.png" &&
        mv "$2.tmp.png" "$2" || rm -f "$2.tmp.png"' \
        <"$jobs" || true
    if ! node "$here/check_png.js" <"$jobs" >"$cache/passed.txt"; then
        echo "pictures: some pictures failed to render (see above)" >&2
        exit 1
    fi
    while read -r png; do
        name=$(basename "$png" .png)
        mv "$cache/stamps/$name.sha256.new" "$cache/stamps/$name.sha256"
    done <"$cache/passed.txt"
fi

# Every expected picture must be there, even when nothing had to be rendered.
missing=0
while read -r name; do
    if [ ! -s "$out/$name.png" ]; then
        echo "pictures: $out/$name.png is missing" >&2
        missing=1
    fi
done <"$cache/expected.txt"
[ "$missing" -eq 0 ] || exit 1

# Contact sheets, each remade only when a small picture, the word list or the layout changed: the
# one beside OUT for a quick look, and the two in docs/pictures that a review starts from (every
# picture, and every Match the Shape level as the shadows it shows), kept small by shrink_png.sh.
make_sheet() { # make_sheet FILE SHRINK ARGS...
    local file=$1 shrink=$2
    shift 2
    if [ ! -f "$file" ] || [ "$here/../../../vocabulary/en.tsv" -nt "$file" ] || [ "$here/make_sheet.js" -nt "$file" ] ||
        [ -n "$(find "$out" -maxdepth 1 -name 'small_*.png' -newer "$file" -print -quit)" ]; then
        echo "pictures: making $file" >&2
        mkdir -p "$(dirname "$file")"
        node "$here/make_sheet.js" "$out" "$@" >"$cache/sheet.svg"
        rsvg-convert "$cache/sheet.svg" -o "$file.tmp.png"
        if [ "$shrink" = yes ]; then
            optipng -quiet -o2 -nc -nb -strip all "$file.tmp.png"
            sh "$here/../shrink_png.sh" "$file.tmp.png"
        fi
        mv "$file.tmp.png" "$file"
    fi
}
docs=$(cd "$here/../../.." && pwd)/docs/pictures
make_sheet "$top/contact_sheet.png" no
make_sheet "$docs/catalogue.png" yes --columns 25
make_sheet "$docs/shape_levels.png" yes --levels
echo "pictures: $(find "$out" -maxdepth 1 \( -name 'small_*.png' -o -name 'big_*.png' -o -name 'alp_*.png' \) | wc -l) files, $(du -ch "$out"/small_*.png "$out"/big_*.png "$out"/alp_*.png | tail -1 | cut -f1) in all" >&2
