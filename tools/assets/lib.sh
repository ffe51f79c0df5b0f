# Shared helpers for the asset scripts: installing what a part needs.
# shellcheck shell=bash

# need_pkg CMD PACKAGE...: installs the Debian packages when CMD is missing.
need_pkg() {
    local cmd=$1; shift
    if command -v "$cmd" >/dev/null 2>&1; then return 0; fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
    echo "installing $* for $cmd" >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "$@" >/dev/null ||
        { $sudo apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "$@" >/dev/null; }
}
