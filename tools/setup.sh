#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
packages=(
    build-essential cmake pkg-config
    libstb-dev libpugixml-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libsdl2-dev libsdl2-mixer-dev
    python3 python3-numpy
    # the voice mix test decodes the played sounds (tools/audio/voice_mix.py)
    ffmpeg
    # the recogniser that checks the spoken words can be told apart (tests/assets/voice)
    pocketsphinx pocketsphinx-en-us
    # the style_format test (clang-format is fixed to version 14)
    clang-format-14
    # the clang sanitizer build and the fuzz targets (libFuzzer and the sanitizer runtimes)
    clang libclang-rt-14-dev
    # make install and make deb: icons, the package and the checks of the installed files
    librsvg2-bin gzip file dpkg-dev lintian desktop-file-utils appstream appstream-util
    # the install test reads the copyright file with Debian's own parser
    python3-debian
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
    echo "installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
