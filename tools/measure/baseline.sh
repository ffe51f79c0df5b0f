#!/usr/bin/env bash
# Builds the desktop program and the browser build of an earlier commit, for figures beside
# today's: OUT/src/build/tarnwick and OUT/web. Uses this tree's assets and web dependencies
# (make build and make web make them), so only the program is built again.
#
#   bash tools/measure/baseline.sh COMMIT OUT
set -euo pipefail
commit=$1
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-$(nproc)}
rm -rf "$out/src"
mkdir -p "$out/src"
git -C "$root" archive "$commit" | tar -x -C "$out/src"
cmake -S "$out/src" -B "$out/release" -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF >/dev/null
cmake --build "$out/release" -j "$jobs" --target tarnwick
emcmake cmake -S "$out/src" -B "$out/web-cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
    -DTW_WEB_DEPS_DIR="$root/build/web-deps" -DTARNWICK_ASSET_DIR="$root/build/assets" >/dev/null
cmake --build "$out/web-cmake" -j "$jobs" --target tarnwick_web
python3 "$out/src/tools/web/stage.py" --program "$out/web-cmake/web" --assets "$root/build/assets" \
    --out "$out/web" --root "$out/src"
echo "baseline $commit in $out"
