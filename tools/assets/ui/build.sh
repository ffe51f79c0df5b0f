#!/usr/bin/env bash
# Screen pictures, particle definitions and the font, into the asset folder given as $1.
# Every picture is an SVG in svg/ whose width and height are its size in pixels (design units);
# rsvg-convert turns it into OUT/<name>.png. A picture is redrawn only when its SVG, the fonts it
# uses or this script change: a stamp beside the asset folder remembers what it was made from.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
. "$here/../lib.sh"
out=${1:?usage: build.sh OUT}
mkdir -p "$out"
out=$(cd "$out" && pwd)
# stamps live beside the asset folder, so that it holds nothing but the game's files
stamps="$(dirname "$out")/ui-cache/stamps"
mkdir -p "$stamps"

need_pkg rsvg-convert librsvg2-bin
need_pkg sha256sum coreutils
need_pkg pngquant pngquant
shrink=$here/../shrink_png.sh
# The pictures' lettering uses Comfortaa (round, friendly); the game's own font is the one
# game_font.conf names (font_file, from the Debian package font_package).
. "$here/../game_font.conf"
comfortaa=/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
# need_file FILE PACKAGE...: installs the packages when FILE is missing (a font is no command).
need_file() {
    local file=$1; shift
    [ -f "$file" ] || need_pkg "/nonexistent/$(basename "$file")" "$@"
}
need_file "$font_file" "$font_package"
need_file "$comfortaa" fonts-comfortaa fontconfig

# What every picture depends on besides its own SVG.
common=$( (sha256sum "$0" "$shrink" "$comfortaa" "$font_file" | cut -d' ' -f1; rsvg-convert --version; pngquant --version) |
    sha256sum | cut -d' ' -f1)

render_one() {
    local svg=$1 out=$2 stamps=$3 common=$4 shrink=$5
    local name stamp png
    name=$(basename "$svg" .svg)
    png="$out/$name.png"
    stamp="$common $(sha256sum "$svg" | cut -d' ' -f1)"
    if [ -s "$png" ] && [ -f "$stamps/$name" ] && [ "$(cat "$stamps/$name")" = "$stamp" ]; then
        return 0
    fi
    # rsvg-convert can leave an empty file behind on failure; never keep one.
    # Then pngquant's palette where it is smaller and looks the same (shrink_png.sh).
    if ! rsvg-convert "$svg" -o "$png.tmp" || [ ! -s "$png.tmp" ] || ! sh "$shrink" "$png.tmp"; then
        rm -f "$png.tmp"
        echo "ui: failed to render $svg" >&2
        return 1
    fi
    mv "$png.tmp" "$png"
    echo "$stamp" >"$stamps/$name"
}
export -f render_one

jobs=$(nproc 2>/dev/null || echo 2)
find "$here/svg" -name '*.svg' -print0 | sort -z |
    xargs -0 -P "$jobs" -I{} bash -c 'render_one "$1" "$2" "$3" "$4" "$5"' _ {} "$out" "$stamps" "$common" "$shrink"

# Particle definitions are plain files; copy them when they differ.
for plist in "$here"/particles/*.plist; do
    cmp -s "$plist" "$out/$(basename "$plist")" || cp "$plist" "$out/"
done

# The window's icon: the desktop entry's icon (dist/desktop_icon.py of web/icon.svg) at 128 px,
# which the desktop host gives the window (_NET_WM_ICON), so a dock shows the game's picture.
root=$(cd "$here/../../.." && pwd)
icon_stamp=$( (sha256sum "$root/web/icon.svg" "$root/dist/desktop_icon.py" "$shrink" | cut -d' ' -f1
    rsvg-convert --version) | sha256sum | cut -d' ' -f1)
if [ ! -s "$out/window_icon.png" ] || [ "$(cat "$stamps/window_icon" 2>/dev/null)" != "$icon_stamp" ]; then
    python3 "$root/dist/desktop_icon.py" "$root/web/icon.svg" "$stamps/window_icon.svg"
    rsvg-convert -w 128 -h 128 "$stamps/window_icon.svg" -o "$out/window_icon.png.tmp"
    sh "$shrink" "$out/window_icon.png.tmp"
    mv "$out/window_icon.png.tmp" "$out/window_icon.png"
    echo "$icon_stamp" >"$stamps/window_icon"
fi

# The game's font under the file name the game asks for.
cmp -s "$font_file" "$out/calibrib.ttf" || cp "$font_file" "$out/calibrib.ttf"

# The licence texts the grown-ups' corner shows on its about page: the notices of ASSETS.md
# and of the catalogue pictures, as plain text (no code fences, heading marks or backticks).
root=$(cd "$here/../../.." && pwd)
plain_text() {
    sed -e '/^```/d' -e 's/^#\{1,6\} *//' -e 's/`//g' -e 's/\[\([^]]*\)\](\([^)]*\))/\1 (\2)/g'
}
{
    sed -n '/^## Licence texts/,$p' "$root/ASSETS.md" | plain_text
    echo
    plain_text <"$root/tools/assets/pictures/LICENSES.md"
} >"$out/licences.txt.tmp"
if cmp -s "$out/licences.txt.tmp" "$out/licences.txt"; then
    rm -f "$out/licences.txt.tmp"
else
    mv "$out/licences.txt.tmp" "$out/licences.txt"
fi
