#!/usr/bin/env bash
# Builds the game for the browser into one folder of static files (default build/web/): Debian's
# Emscripten through CMake, then the page, service worker, manifest, icons and assets beside it.
#
#   tools/web/build.sh [OUT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/build/web}
jobs=${JOBS:-$(nproc)}
cmake_dir=$root/build/web-cmake
assets=$root/build/assets

bash "$here/setup.sh" "$root/build/web-deps"
bash "$root/tools/assets/build.sh" "$assets"

# emcmake's default test emulator passes Node an option Node 20 refuses; name node directly.
emcmake cmake -S "$root" -B "$cmake_dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
    -DTW_WEB_DEPS_DIR="$root/build/web-deps" -DTARNWICK_ASSET_DIR="$assets" >/dev/null
cmake --build "$cmake_dir" -j "$jobs" --target tarnwick_web
# The desktop build's include check never sees the browser backend's sources; this one does.
python3 "$root/tools/check_includes.py" "$cmake_dir"
python3 "$here/stage.py" --program "$cmake_dir/web" --assets "$assets" --out "$out" --root "$root"
echo "web build in $out"
