#!/usr/bin/env bash
# Removes what `make install` put in place: every file CMake listed in the install manifest,
# then the folders of ours that are left empty (share/tarnwick, the doc folder, ...). Shared
# folders such as share/applications are removed only when nothing else is left in them.
#
#   tools/linux/uninstall.sh build/release/install_manifest.txt
set -euo pipefail
manifest=${1:?usage: uninstall.sh INSTALL_MANIFEST}
if [ ! -f "$manifest" ]; then
    echo "uninstall: no $manifest: nothing was installed from this build folder" >&2
    exit 1
fi
count=0
while IFS= read -r file; do
    [ -n "$file" ] || continue
    if [ -e "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file"
        count=$((count + 1))
    fi
    # Walk up the folders the file was in, removing each that is now empty.
    dir=$(dirname -- "$file")
    while [ "$dir" != "/" ] && rmdir -- "$dir" 2>/dev/null; do
        dir=$(dirname -- "$dir")
    done
done <"$manifest"
echo "uninstall: removed $count files listed in $manifest"
