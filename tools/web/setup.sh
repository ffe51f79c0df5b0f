#!/usr/bin/env bash
# Prepares what the browser build needs and a desktop build does not: Debian's Emscripten and
# its JS optimizer's parser, Chromium and fonttools for the tests and the font subset, an SVG
# rasteriser for the home-screen icons, and the sources of the two libraries the engine uses
# that Debian ships only as native builds (pugixml) or beside the system headers (nlohmann_json),
# and from npm the JavaScript minifier and the browser tests' driver.
#
#   tools/web/setup.sh [DEPS_DIR]      (default build/web-deps)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
deps=${1:-$root/build/web-deps}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi

packages=(emscripten node-acorn chromium fonttools librsvg2-bin
          libstb-dev nlohmann-json3-dev dpkg-dev python3 gzip)
# Node.js and npm may come from elsewhere than Debian (Debian's npm conflicts with some of
# those); only when there is none at all are Debian's installed.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then packages+=(nodejs npm); fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

# pugixml: Debian's source package, fetched with apt through a private list so the machine's
# own apt configuration is left as it is.
if [ ! -f "$deps/pugixml/src/pugixml.cpp" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/lists/partial"
    echo "deb-src http://deb.debian.org/debian bookworm main" > "$work/sources.list"
    apt_opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
              -o "Dir::State::Lists=$work/lists" -o "APT::Sandbox::User=root")
    apt-get -q "${apt_opts[@]}" update >/dev/null
    (cd "$work" && apt-get -q "${apt_opts[@]}" source --download-only pugixml >/dev/null)
    tar -xzf "$work"/pugixml_*.orig.tar.gz -C "$work"
    rm -rf "$deps/pugixml"
    mv "$work"/pugixml-*/ "$deps/pugixml"
fi

# nlohmann_json is header-only, but /usr/include also holds glibc's headers, which must not
# reach the Emscripten compiler: give it a folder of its own.
if [ ! -f "$deps/include/nlohmann/json.hpp" ]; then
    mkdir -p "$deps/include"
    cp -r /usr/include/nlohmann "$deps/include/"
fi

# The minifier Emscripten runs over the program's JavaScript (the version its 3.1.6 expects).
if [ ! -x "$root/tools/web/node_modules/.bin/google-closure-compiler" ]; then
    (cd "$root/tools/web" && npm ci --no-audit --no-fund --loglevel=error)
fi

# The browser tests' driver and Lighthouse (12.2.3: later ones want a newer Node).
if [ ! -d "$root/tests/web/node_modules/playwright-core" ] || [ ! -d "$root/tests/web/node_modules/lighthouse" ]; then
    (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
