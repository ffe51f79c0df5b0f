#!/usr/bin/env bash
# Makes every picture, sound, particle file and font the game names, into one folder
# (default build/assets). Each part is incremental: a rerun with nothing changed takes seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../build/assets}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for part in pictures ui sounds voice; do
    if [ -f "$here/$part/build.sh" ]; then
        bash "$here/$part/build.sh" "$out"
    fi
done
