#!/usr/bin/env bash
# `make uninstall`: removes every file the last `make install` from this build folder put in
# place (CMake's install_manifest.txt, below the DESTDIR of that install), then each folder that
# install made (install_record.txt), once it is empty: a folder that holds anything else stays,
# as does every folder that was there before. Refuses, changing nothing, when the PREFIX or
# DESTDIR asked for is not the one the install used, or when nothing of it is left.
#
#   [DESTDIR=...] tools/linux/uninstall.sh BUILD_DIR PREFIX
set -euo pipefail
build=${1:?usage: uninstall.sh BUILD_DIR PREFIX}
prefix=${2:?usage: uninstall.sh BUILD_DIR PREFIX}
destdir=${DESTDIR:-}
manifest=$build/install_manifest.txt
record=$build/install_record.txt
fail() { echo "uninstall: $*" >&2; exit 1; }
[ -f "$record" ] && [ -f "$manifest" ] ||
    fail "no install from $build is recorded ($record): nothing to remove"
was_prefix=$(sed -n 's/^prefix=//p' "$record")
was_destdir=$(sed -n 's/^destdir=//p' "$record")
if [ "$prefix" != "$was_prefix" ] || [ "$destdir" != "$was_destdir" ]; then
    fail "the last make install from $build went to PREFIX=$was_prefix DESTDIR=$was_destdir," \
        "not PREFIX=$prefix DESTDIR=$destdir; run: make uninstall PREFIX=$was_prefix DESTDIR=$was_destdir"
fi
listed=0
present=0
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    listed=$((listed + 1))
    if [ -e "$destdir$file" ] || [ -L "$destdir$file" ]; then present=$((present + 1)); fi
done <"$manifest"
[ "$present" -gt 0 ] || fail "none of the $listed files listed in $manifest is under $destdir$prefix any more"

removed=0
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    if [ -e "$destdir$file" ] || [ -L "$destdir$file" ]; then
        rm -f -- "$destdir$file"
        removed=$((removed + 1))
    fi
done <"$manifest"
folders=0
while IFS= read -r dir; do
    if rmdir -- "$dir" 2>/dev/null; then folders=$((folders + 1)); fi
done < <(sed -n 's/^made=//p' "$record")
rm -f -- "$record"
echo "uninstall: removed $removed of the $listed files listed in $manifest and $folders empty folders the install made"
