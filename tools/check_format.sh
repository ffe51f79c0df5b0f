#!/usr/bin/env bash
# Fails when a C++ file of ours differs from the committed .clang-format, and names each one with
# the command that fixes it. Every .cpp and .h in the tree counts, tracked or new, unless git
# ignores it (build/, node_modules/). clang-format 14 is the version the house format is fixed
# to: another version lays some constructs out differently.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$fmt" >/dev/null; then
    echo "check_format: $fmt not found (tools/setup.sh installs clang-format-14)" >&2
    exit 1
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    while IFS= read -r f; do
        [ -f "$f" ] && files+=("$f")
    done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)
else
    while IFS= read -r f; do
        files+=("$f")
    done < <(find . -path ./build -prune -o -path ./node_modules -prune -o \
                  \( -name '*.cpp' -o -name '*.h' \) -type f -print | sed 's|^\./||' | sort)
fi

# One run over every file is quick; only when it finds a difference is each file asked alone.
if "$fmt" --dry-run --Werror "${files[@]}" >/dev/null 2>&1; then
    echo "check_format: ${#files[@]} files match .clang-format"
    exit 0
fi
differing=()
for f in "${files[@]}"; do
    "$fmt" --dry-run --Werror "$f" >/dev/null 2>&1 || differing+=("$f")
done
if [ ${#differing[@]} -gt 0 ]; then
    echo "check_format: ${#differing[@]} of ${#files[@]} files differ from .clang-format:" >&2
    for f in "${differing[@]}"; do echo "  $fmt -i $f" >&2; done
    exit 1
fi
echo "check_format: ${#files[@]} files match .clang-format"
