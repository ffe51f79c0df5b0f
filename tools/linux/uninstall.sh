#!/usr/bin/env bash
# Removes what `make install` put in place: every file CMake listed in the install manifest
# (below $DESTDIR when that is set, as for the install), then the folders that are ours alone
# (share/tarnwick and share/doc/tarnwick) once they are empty. Shared folders such as
# share/applications or the icon theme's stay, whatever is left in them.
#
#   [DESTDIR=...] tools/linux/uninstall.sh build/release/install_manifest.txt
set -euo pipefail
manifest=${1:?usage: uninstall.sh INSTALL_MANIFEST}
if [ ! -f "$manifest" ]; then
    echo "uninstall: no $manifest: nothing was installed from this build folder" >&2
    exit 1
fi
destdir=${DESTDIR:-}
count=0
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue  # the last line has no newline
    file="$destdir$file"
    if [ -e "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file"
        count=$((count + 1))
    fi
    dir=$(dirname -- "$file")
    while [[ "$dir" == */tarnwick || "$dir" == */tarnwick/* ]] && rmdir -- "$dir" 2>/dev/null; do
        dir=$(dirname -- "$dir")
    done
done <"$manifest"
echo "uninstall: removed $count files listed in $manifest"
