#!/usr/bin/env bash
# Checks the built Tarnwick packages the way a Debian user would meet them: the files each holds
# (dpkg-deb -c), what each depends on (the program on its data of the same version and the
# libraries dpkg-shlibdeps found, the data on the font package), lintian --pedantic with no tag
# but the two the README explains, and the unpacked program started headless with no option,
# drawing the splash from /usr/share/tarnwick as unpacked.
#
#   tools/linux/check_deb.sh build/tarnwick_<version>_<arch>.deb build/tarnwick-data_<version>_all.deb
set -euo pipefail
deb=${1:?usage: check_deb.sh PROGRAM.deb DATA.deb}
data_deb=${2:?usage: check_deb.sh PROGRAM.deb DATA.deb}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
id=org.example.tarnwick
. "$root/tools/assets/game_font.conf"
fail() { echo "check_deb: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no package $deb"
[ -f "$data_deb" ] || fail "no package $data_deb"

contents() { dpkg-deb -c "$1" | sed -E 's|^([^ ]+ +){5}\./|/|; s| -> .*||'; }
listing=$(contents "$deb")
data_listing=$(contents "$data_deb")
want=(
    /usr/games/tarnwick
    /usr/share/applications/$id.desktop
    /usr/share/metainfo/$id.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/$id.svg
    /usr/share/man/man6/tarnwick.6.gz
    /usr/share/doc/tarnwick/copyright
    /usr/share/doc/tarnwick/changelog.gz
)
for size in 48 64 128 256 512; do want+=("/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for f in "${want[@]}"; do
    grep -qxF "$f" <<<"$listing" || fail "$deb lacks $f"
done
for f in /usr/share/tarnwick/settings.json /usr/share/doc/tarnwick-data/copyright \
    /usr/share/doc/tarnwick-data/changelog.gz; do
    grep -qxF "$f" <<<"$data_listing" || fail "$data_deb lacks $f"
done
# Every asset the game names is in the data package, and none in the program's.
while IFS= read -r name; do
    case "$name" in ''|'#'*) continue ;; esac
    grep -qxF "/usr/share/tarnwick/assets/$name" <<<"$data_listing" || fail "$data_deb lacks the asset $name"
done <"$root/tools/assets/manifest.txt"
if grep -q '^/usr/share/tarnwick/' <<<"$listing"; then fail "$deb holds data of $data_deb"; fi
# Nothing outside /usr, nothing in the user's or the system's state folders.
for l in "$listing" "$data_listing"; do
    if grep -v '^/usr/' <<<"$l" | grep -qvx '/'; then fail "a package installs outside /usr"; fi
done
[ "$(dpkg-deb -f "$data_deb" Architecture)" = all ] || fail "$data_deb is not Architecture: all"
# The font is the font package's file, not a copy.
font_link=$(dpkg-deb -c "$data_deb" | sed -n 's|.* \./usr/share/tarnwick/assets/calibrib.ttf -> ||p')
[ "$(realpath -m "/usr/share/tarnwick/assets/$font_link")" = "$font_file" ] ||
    fail "calibrib.ttf is not a link to $font_file: ${font_link:-a file}"

version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
for dep in "tarnwick-data (= $version)" libsdl2-2.0-0 libsdl2-mixer-2.0-0 libc6; do
    grep -qF "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
[ "$(dpkg-deb -f "$data_deb" Depends)" = "$font_package" ] || fail "$data_deb does not depend on $font_package"

# Every tag lintian --pedantic -I reports is one the README explains; anything else fails.
explained='^[WI]: tarnwick: package-section-games-but-has-usr-bin$|^I: tarnwick-data: package-contains-documentation-outside-usr-share-doc \[usr/share/tarnwick/assets/licences.txt\]$'
report=$(lintian --pedantic -I "$deb" "$data_deb" 2>&1 | grep -v 'running with root privileges' || true)
unexplained=$(grep -Ev "$explained" <<<"$report" | grep . || true)
[ -z "$unexplained" ] || fail "lintian reports what the README does not explain:
$unexplained"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
dpkg-deb -x "$data_deb" "$work"
# The font package the data depends on, as installed on this machine.
mkdir -p "$work$(dirname "$font_file")"
ln -s "$font_file" "$work$font_file"
printf 'wait 0.5\nshot %s\n' "$work/splash.png" >"$work/script.txt"
"$work/usr/games/tarnwick" --headless --log --script "$work/script.txt" 2>"$work/log.txt" ||
    fail "the unpacked program failed: $(cat "$work/log.txt")"
grep -q ' scene SplaceScreen$' "$work/log.txt" || fail "the unpacked program showed no splash"
if grep -q ' warn ' "$work/log.txt"; then fail "the unpacked program missed assets: $(grep ' warn ' "$work/log.txt")"; fi
[ -s "$work/splash.png" ] || fail "the unpacked program drew no splash"
echo "check_deb: $deb ($(grep -c . <<<"$listing") entries) and $data_deb ($(grep -c . <<<"$data_listing")); Depends: $depends; lintian: only the tags the README explains; the unpacked program draws the splash"
