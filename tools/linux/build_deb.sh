#!/usr/bin/env bash
# Packs a release build folder as Debian packages, split as Debian ships such games:
#   tarnwick_<version>_<arch>.deb   the program (/usr/games), its menu entry, icons, metainfo
#                                   and manual page; depends on the data of the same version
#   tarnwick-data_<version>_all.deb the assets and settings.json, the same on every
#                                   architecture; the font is a link into the font package
#                                   game_font.conf names, which it depends on
# Reproducible: the program is stripped as dh_strip does (no .comment or .note), every file's
# mode is set from whether it is executable, no time is later than SOURCE_DATE_EPOCH (the
# release date of the changelog's newest entry unless set), owners are root, and dpkg-deb
# packs in name order with one compressor thread; so one build packs to the same bytes.
#
#   tools/linux/build_deb.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "${1:?usage: build_deb.sh BUILD_DIR OUT_DIR}" && pwd)
mkdir -p "${2:?usage: build_deb.sh BUILD_DIR OUT_DIR}"
out=$(cd "$2" && pwd)
fail() { echo "build_deb: $*" >&2; exit 1; }
info=$build/dist/deb_info.txt
[ -f "$info" ] || fail "no $info: configure and build $build first (make build)"
get() { sed -n "s/^$1=//p" "$info"; }
version=$(get version)
homepage=$(get homepage)
maintainer=$(get maintainer)
data_dir=$(get data_dir)
font_file=$(get font_file)
font_package=$(get font_package)
arch=$(dpkg --print-architecture)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date -u -d "$(get release_date) 12:00" +%s)}
export LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# stage COMPONENT DIR: that part of the install under /usr.
stage() {
    DESTDIR="$2" cmake --install "$build" --prefix /usr --component "$1" >/dev/null
}

# finish PACKAGE ARCH DIR DEPENDS: the package's docs, modes, times, md5sums and control file.
finish() {
    local package=$1 architecture=$2 root=$3 depends=$4
    local doc=$root/usr/share/doc/$package
    mkdir -p "$doc"
    cp "$build/dist/copyright" "$doc/copyright"
    cp "$build/dist/changelog.gz" "$doc/changelog.gz"
    mkdir -p "$root/DEBIAN"
    find "$root" -type d -exec chmod 0755 {} +
    find "$root" -type f -perm /111 -exec chmod 0755 {} +
    find "$root" -type f ! -perm /111 -exec chmod 0644 {} +
    (cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
    # Installed-Size as dpkg-gencontrol counts it: KiB per file rounded up, one per folder
    # and link, so the figure does not depend on the file system the build ran on.
    local size
    size=$(cd "$root" && find usr \( -type f -printf '%s\n' \) -o -printf '1024\n' |
        awk '{ total += int(($1 + 1023) / 1024) } END { print total }')
    {
        echo "Package: $package"
        echo "Version: $version"
        echo "Architecture: $architecture"
        echo "Maintainer: $maintainer"
        echo "Installed-Size: $size"
        echo "Depends: $depends"
        echo "Section: games"
        echo "Priority: optional"
        # The data serves a program of any architecture.
        [ "$architecture" != all ] || echo "Multi-Arch: foreign"
        echo "Homepage: $homepage"
        cat "$work/description-$package"
    } >"$root/DEBIAN/control"
    chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
    find "$root" -newermt "@$SOURCE_DATE_EPOCH" -exec touch --no-dereference -d "@$SOURCE_DATE_EPOCH" {} +
    dpkg-deb --root-owner-group --threads-max=1 -Zxz --build "$root" \
        "$out/${package}_${version}_${architecture}.deb" >/dev/null
}

cat >"$work/description-tarnwick" <<'TEXT'
Description: learning game for children aged 3 to 7
 Seven small games teach letters, words, spelling, shapes, simple addition
 and memory with 325 pictured words, level after level. Each game keeps its
 level, so a child continues where they stopped. No adverts, no purchases,
 no network use.
TEXT
cat >"$work/description-tarnwick-data" <<'TEXT'
Description: learning game for children aged 3 to 7 (data)
 Seven small games teach letters, words, spelling, shapes, simple addition
 and memory with 325 pictured words, level after level.
 .
 This package holds the pictures, sounds and spoken words of the game
 tarnwick, the same on every architecture.
TEXT

# The program. Debian keeps the programs of games in /usr/games (policy 11.11); /usr/games is not
# on every PATH (root's, a container's), so /usr/bin/tarnwick stays as a link to it. The program
# finds ../share/tarnwick from either folder.
program=$work/tarnwick
stage program "$program"
mkdir -p "$program/usr/games"
mv "$program/usr/bin/tarnwick" "$program/usr/games/tarnwick"
ln -s ../games/tarnwick "$program/usr/bin/tarnwick"
strip --remove-section=.comment --remove-section=.note "$program/usr/games/tarnwick"
# Its libraries' packages, as dpkg-shlibdeps reads them from the program.
mkdir -p "$work/shlibs/debian"
printf 'Source: tarnwick\n\nPackage: tarnwick\nArchitecture: any\n' >"$work/shlibs/debian/control"
shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$program/usr/games/tarnwick" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || fail "dpkg-shlibdeps found no libraries of the program"
finish tarnwick "$arch" "$program" "tarnwick-data (= $version), $shlibs"

# The data. The font is the font package's own file, linked under the name the game asks for.
data=$work/tarnwick-data
stage data "$data"
font=$data/usr/$data_dir/assets/calibrib.ttf
[ -f "$font" ] || fail "the staged assets hold no calibrib.ttf"
cmp -s "$font" "$font_file" || fail "the built calibrib.ttf is not $font_file (game_font.conf)"
# Relative, as policy wants a link inside /usr: ../../fonts/... from the asset folder.
ln -sf "$(realpath -m --relative-to="/usr/$data_dir/assets" "$font_file")" "$font"
finish tarnwick-data all "$data" "$font_package"
echo "build_deb: $out/tarnwick_${version}_${arch}.deb and $out/tarnwick-data_${version}_all.deb"
