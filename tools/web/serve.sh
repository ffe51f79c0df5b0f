#!/usr/bin/env bash
# Serves the browser build on loopback as a real server should (serve.py: content types, gzip for
# text, caching by name).
#
#   tools/web/serve.sh [DIR] [PORT]      (default build/web, 8080)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:-$here/../../build/web}
port=${2:-${PORT:-8080}}
if [ ! -f "$dir/index.html" ]; then
    echo "no web build in $dir: run make web first" >&2
    exit 1
fi
echo "Tarnwick on http://127.0.0.1:$port/  (add ?log=1 for the event log in the console)"
exec python3 "$here/serve.py" "$dir" "$port"
