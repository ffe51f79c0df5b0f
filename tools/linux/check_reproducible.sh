#!/usr/bin/env bash
# Packs the same release build a second time and compares: the packages must be byte for byte
# the ones in DEB_DIR. The second packing runs later, under another umask and with the
# program's and every asset's file time set to now, as a rebuild of the same commit would
# leave them; only the packing is repeated, so this costs seconds, not a build. The file times
# are put back afterwards: the asset build compares some of them (the contact sheet).
#
#   tools/linux/check_reproducible.sh BUILD_DIR DEB_DIR
set -euo pipefail
build=${1:?usage: check_reproducible.sh BUILD_DIR DEB_DIR}
debs=${2:?usage: check_reproducible.sh BUILD_DIR DEB_DIR}
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "check_reproducible: $*" >&2; exit 1; }
again=$(mktemp -d)
program=$(sed -n 's/^TW_PROGRAM_DIR:PATH=//p' "$build/CMakeCache.txt")/tarnwick
assets=$(sed -n 's/^TARNWICK_ASSET_DIR:PATH=//p' "$build/CMakeCache.txt")
[ -x "$program" ] && [ -d "$assets" ] || fail "no program or assets of $build"
times=$again/times.txt
find "$program" "$assets" -type f -printf '%T@ %p\n' >"$times"
restore() {
    python3 -c 'import os, sys
for line in open(sys.argv[1], encoding="utf-8"):
    when, path = line.rstrip("\n").split(" ", 1)
    os.utime(path, (float(when), float(when)))' "$times"
    rm -rf "$again"
}
trap restore EXIT
mkdir "$again/debs"
touch "$program"
find "$assets" -type f -exec touch {} +
(umask 0077 && bash "$here/build_deb.sh" "$build" "$again/debs") >/dev/null
count=0
for deb in "$again"/debs/*.deb; do
    name=$(basename "$deb")
    [ -f "$debs/$name" ] || fail "$name was not in $debs"
    cmp -s "$deb" "$debs/$name" || fail "$name differs between two packings of one build"
    count=$((count + 1))
done
[ "$count" -eq 2 ] || fail "expected two packages, got $count"
echo "check_reproducible: both packages are the same bytes when packed again"
