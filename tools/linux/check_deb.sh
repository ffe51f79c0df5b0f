#!/usr/bin/env bash
# Checks a built Tarnwick package the way a Debian user would meet it: the files it holds
# (dpkg-deb -c), the libraries it depends on (found by dpkg-shlibdeps), lintian with no error,
# and the unpacked program started headless with no option, drawing the splash from
# /usr/share/tarnwick as unpacked.
#
#   tools/linux/check_deb.sh build/tarnwick_<version>_<arch>.deb
set -euo pipefail
deb=${1:?usage: check_deb.sh PACKAGE.deb}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
id=org.example.Tarnwick
fail() { echo "check_deb: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no package $deb"

listing=$(dpkg-deb -c "$deb" | sed -E 's|^([^ ]+ +){5}\./|/|')
want=(
    /usr/games/tarnwick
    /usr/share/tarnwick/settings.json
    /usr/share/tarnwick/assets/calibrib.ttf
    /usr/share/tarnwick/assets/portrait_splash_screen.png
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
# Every asset the game names is in the package.
while IFS= read -r name; do
    case "$name" in ''|'#'*) continue ;; esac
    grep -qxF "/usr/share/tarnwick/assets/$name" <<<"$listing" || fail "$deb lacks the asset $name"
done <"$root/tools/assets/manifest.txt"
# Nothing outside /usr, nothing in the user's or the system's state folders.
if grep -v '^/usr/' <<<"$listing" | grep -qvx '/'; then fail "$deb installs outside /usr"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libc6; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# Errors fail the check; warnings are shown. (As root lintian only adds a warning line.)
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian reports errors on $deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
printf 'wait 0.5\nshot %s\n' "$work/splash.png" >"$work/script.txt"
"$work/usr/games/tarnwick" --headless --log --script "$work/script.txt" 2>"$work/log.txt" ||
    fail "the unpacked program failed: $(cat "$work/log.txt")"
grep -q ' scene SplaceScreen$' "$work/log.txt" || fail "the unpacked program showed no splash"
if grep -q ' warn ' "$work/log.txt"; then fail "the unpacked program missed assets: $(grep ' warn ' "$work/log.txt")"; fi
[ -s "$work/splash.png" ] || fail "the unpacked program drew no splash"
echo "check_deb: $deb: $(grep -c . <<<"$listing") entries, Depends: $depends; lintian: no errors; the unpacked program draws the splash"
