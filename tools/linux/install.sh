#!/usr/bin/env bash
# `make install`: installs a build folder under PREFIX (below $DESTDIR when set, for staging)
# and records, beside CMake's install_manifest.txt, where it went and which folders did not
# exist before, so that uninstall.sh takes away exactly those (once empty) and refuses to
# "uninstall" from a PREFIX or DESTDIR this install did not use.
#
#   [DESTDIR=...] tools/linux/install.sh BUILD_DIR PREFIX
set -euo pipefail
build=${1:?usage: install.sh BUILD_DIR PREFIX}
prefix=${2:?usage: install.sh BUILD_DIR PREFIX}
destdir=${DESTDIR:-}
case "$prefix" in /*) ;; *) echo "install: PREFIX must be an absolute path, not $prefix" >&2; exit 1 ;; esac
record=$build/install_record.txt

# A dry run into a scratch folder shows which folders the install will need.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null
made=()
while IFS= read -r dir; do
    [ -d "$destdir$dir" ] || made+=("$destdir$dir")
done < <(cd "$scratch" && find . -mindepth 1 -type d | sed 's|^\.||' | sort)

DESTDIR=$destdir cmake --install "$build" --prefix "$prefix"
{
    echo "prefix=$prefix"
    echo "destdir=$destdir"
    # Deepest first, the order they can be removed in.
    [ ${#made[@]} -eq 0 ] || printf 'made=%s\n' "${made[@]}" | sort -r
} >"$record"
echo "install: $(grep -c . "$build/install_manifest.txt") files under $destdir$prefix, ${#made[@]} new folders (recorded in $record)"
